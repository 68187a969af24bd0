/*
 * Generates planet maps on the GPU by drawing one full-screen quad per queued task, with the pixel
 * shader entry chosen from the pass's kind. Setup prepares shaders, buffers, states and the
 * planet-wide constants; AddTask files work under a key; ProcessTasks uploads what the tasks share
 * and then renders up to a budget of them. Each task uploads its own tile constants, binds its
 * target and draws. Height tasks go on to a GPU read-back, colour tasks end with their texture.
 */
#include "render/planet/QVPlanetPass.h"

#include "content/planets/QVPlanetDef.h"
#include "planets/QVTerrainUtil.h"
#include "render/context/QVRenderContext.h"
#include "render/renderer/QVRenderer.h"
#include "render/passes/QVRenderPassState.h"
#include "render/views/planet/QVPlanetView.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVMathConstants.h"

#include <algorithm>
#include <cmath>

namespace
{
// 2^-31: a draw in [0, 2147483647] to [0, 1].
constexpr float kDrawScale = 1.0f / 2147483648.0f;
// BeginRender writes all of these pixel shader resource slots, so its arrays must have this
// length.
constexpr int32_t kPixelSlots = 9;

QVFloat4 ToFloat4(const QVPreciseVector& inPoint)
{
    return QVFloat4{static_cast<float>(inPoint.x), static_cast<float>(inPoint.y), static_cast<float>(inPoint.z), 1.0f};
}

// One thirty-second of the way between two corners: from x = -1 to x = 1 the step is 2 / 32 =
// 0.0625. The w of 1 is a constant, not a difference.
QVFloat4 StepOf(const QVFloat4& inFrom, const QVFloat4& inTo)
{
    return QVFloat4{(inTo.x - inFrom.x) / 32.0f, (inTo.y - inFrom.y) / 32.0f, (inTo.z - inFrom.z) / 32.0f, 1.0f};
}
} // namespace

QVPlanetPass::QVPlanetPass()
{
    mVertexShaderEntry = "DefaultVS";
    mName = "Planet Pass";
    // One full-screen quad per tile: the pass has no instancing, depth-fix or vertex-lit forms.
    mLogarithmicDepth = false;
    mVertexLightingSupported = false;
}

QVPlanetPass::~QVPlanetPass() = default;

// The kind flags must be set before this call, as they choose the file and the entry point. They
// are tested in the order colours, skybox, normals, heights, and the first one set wins. Without a
// definition the call stops before making any shader, buffer or state.
void QVPlanetPass::Setup(QVID inPlanetID, QVPlanetDef* inDefinition)
{
    mPlanetID = inPlanetID;
    mpPlanetDef = inDefinition;
    if (!inDefinition)
    {
        QVReportError("QVPlanetPass", __LINE__, QVString("Planet pass set up without a planet definition"));
        return;
    }
    QVString file;
    if (mColors)
    {
        file = inDefinition->GetColorShader().GetString();
        mPixelShaderEntry = "PSPlanetColors";
    }
    else if (mSkybox)
    {
        file = inDefinition->GetColorShader().GetString();
        mPixelShaderEntry = "PSSkyboxColors";
    }
    else if (mNormals)
    {
        file = inDefinition->GetTerrainShader().GetString();
        mPixelShaderEntry = "PSPlanetNormals";
    }
    else if (mHeights)
    {
        file = inDefinition->GetTerrainShader().GetString();
        mPixelShaderEntry = "PSPlanetHeightsAndNoise";
    }
    else
    {
        QVReportError("QVPlanetPass", __LINE__,
                      "Planet pass is not defined as color or terrain pass:" + inDefinition->GetName().GetString());
    }
    SetShaderFiles(file, file);
    // Seeding from the definition makes the points below repeatable: the same seed gives the same
    // planet. An extra draw, or draws in another order, would change the points of existing
    // planets.
    mpRandom = std::make_unique<QVRandom>(inDefinition->GetSeed());

    UpdateVertexLightingMode();
    CreateVertexShaders();
    CreatePixelShaders();
    CreateConstantBuffers();
    CreateRasterizerState();
    CreateBlendState();
    CreateDepthStencilStates();

    // Spreads the points evenly over the unit sphere: a uniform height z and a uniform angle give
    // equal areas equal chances. With u1 = 0.25 and u2 = 0.75, theta is a quarter turn, z = 0.5
    // and r = 0.866, so the point is (0, 0.866, 0.5). The third draw goes into w as a separate
    // random value.
    for (QVFloat4& point : mVoronoiConstants.mPoints)
    {
        const float u1 = static_cast<float>(mpRandom->NextInt()) * kDrawScale;
        const float u2 = static_cast<float>(mpRandom->NextInt()) * kDrawScale;
        const float u3 = static_cast<float>(mpRandom->NextInt()) * kDrawScale;
        const float theta = QV_TWO_PI * u1;
        const float z = 2.0f * u2 - 1.0f;
        // The clamp keeps rounding from putting a negative number under the square root.
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        point = QVFloat4{r * std::cos(theta), r * std::sin(theta), z, u3};
    }
    const QVArray<QVFloat4>& vars = inDefinition->GetGenerationVars();
    // Values beyond the register count are dropped; with fewer values, the remaining registers
    // keep what they held.
    const int32_t count = std::min(vars.GetCount(), QVPlanetGenConstants::QV_REGISTERS);
    for (int32_t i = 0; i < count; ++i)
        mGenConstants.mVars[i] = vars[i];
}

void QVPlanetPass::AddTask(QVPlanetPassTask* inTask, int32_t inKey)
{
    // A null task is ignored before the lookup, so it does not touch the queue of its key.
    if (inTask)
        mTaskQueues[inKey].Add(QVSmartReference<QVPlanetPassTask>(inTask));
}

int32_t QVPlanetPass::GetTaskCount() const
{
    int32_t count = 0;
    for (const auto& [key, tasks] : mTaskQueues)
        count += tasks.GetCount();
    return count;
}

void QVPlanetPass::FillCoordConstants(QVPlanetCoordConstants& ioImage, const QVPlanetPassTask& inTask, double inRadius)
{
    ioImage.mRadius = static_cast<float>(inRadius);
    // The corners run (A.x, A.y), (B.x, A.y), (A.x, B.y), (B.x, B.y). For A = (0, 0) and B = (1,
    // 1) that is (0, 0), (1, 0), (0, 1), (1, 1), each then mapped from the face onto the cube.
    const double xs[4] = {inTask.mCornerA.x, inTask.mCornerB.x, inTask.mCornerA.x, inTask.mCornerB.x};
    const double ys[4] = {inTask.mCornerA.y, inTask.mCornerA.y, inTask.mCornerB.y, inTask.mCornerB.y};
    for (int32_t i = 0; i < 4; ++i)
    {
        QVPreciseVector corner;
        QVTerrainUtil::TransformFaceToUnitCubePoint(xs[i], ys[i], inTask.mFace, corner);
        ioImage.mCorners[i] = ToFloat4(corner);
    }
    // Corners 2 and 3 differ only in face x, corners 1 and 3 only in face y, so these pairs give
    // the two step directions. Reordering the corners means changing the indices here.
    ioImage.mStepAcross = StepOf(ioImage.mCorners[2], ioImage.mCorners[3]);
    ioImage.mStepDown = StepOf(ioImage.mCorners[1], ioImage.mCorners[3]);
}

// The budget is shared by all queues, not given to each. With a budget of 5 and queues of 3 and 4
// tasks, the first is emptied, two tasks of the second are drawn and two wait for a later call.
void QVPlanetPass::ProcessTasks(int32_t inBudget)
{
    mpCamera = nullptr;
    BeginRender(nullptr);
    // These two blocks are the same for every tile, so one upload per call is enough; RenderTask
    // refreshes blocks 0 and 1 per task.
    if (mConstantBuffers.GetCount() == 4)
    {
        Upload(mConstantBuffers[2].Get(), &mGenConstants);
        Upload(mConstantBuffers[3].Get(), &mVoronoiConstants);
    }
    QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr;
    for (auto& [key, tasks] : mTaskQueues)
    {
        // Popping moves the reference into a local, which keeps the task alive while it is drawn.
        while (inBudget > 0 && !tasks.IsEmpty())
        {
            // The most recently queued task first.
            QVSmartReference<QVPlanetPassTask> task = tasks.Pop();
            RenderTask(*task);
            --inBudget;
        }
        // Unbinds the targets just drawn: Direct3D does not let a texture be read by a shader
        // while it is still bound for output.
        if (context)
            context->OMSetRenderTargets(0, nullptr, nullptr);
    }
}

void QVPlanetPass::RenderTask(QVPlanetPassTask& ioTask)
{
    QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr;
    if (context)
    {
        // The viewport confines the full-screen quad to the task's tile, so several tasks can fill
        // different parts of one map.
        QVGpuViewport viewport;
        viewport.TopLeftX = static_cast<float>(ioTask.mTileX);
        viewport.TopLeftY = static_cast<float>(ioTask.mTileY);
        viewport.Width = static_cast<float>(ioTask.mTileWidth);
        viewport.Height = static_cast<float>(ioTask.mTileHeight);
        viewport.MinDepth = 0.0f;
        viewport.MaxDepth = 1.0f;
        context->RSSetViewports(1, &viewport);
    }

    // The shader gets the size of the whole map here, not that of the tile.
    mGeneralConstants.mMapWidth = static_cast<float>(ioTask.mMapWidth);
    mGeneralConstants.mMapHeight = static_cast<float>(ioTask.mMapHeight);
    mGeneralConstants.mZero[0] = 0.0f;
    mGeneralConstants.mZero[1] = 0.0f;
    QVRenderContext* renderContext = QVRenderPassState::GetRenderContext();
    QVView* view = renderContext && mPlanetID.IsValid() ? renderContext->FindViewByID(mPlanetID) : nullptr;
    mpPlanetView = view ? view->AsPlanetView() : nullptr;
    // When no planet view is found, the noise scales keep the values they had from an earlier
    // task.
    if (mpPlanetView)
    {
        mGeneralConstants.mZero[2] = 0.0f;
        mGeneralConstants.mHeightNoiseScale = mpPlanetView->GetTerrains().mHeightNoiseScale;
        mGeneralConstants.mLatitudeNoiseScale = mpPlanetView->GetTerrains().mLatitudeNoiseScale;
    }
    if (!mConstantBuffers.IsEmpty())
        Upload(mConstantBuffers[0].Get(), &mGeneralConstants);
    FillCoordConstants(mCoordConstants, ioTask, mpPlanetDef ? mpPlanetDef->GetRadius() : 0.0);
    if (mConstantBuffers.GetCount() > 1)
        Upload(mConstantBuffers[1].Get(), &mCoordConstants);

    // A task that brings a receiver but no texture gets one from the pool now, when it is drawn.
    // TakeFromPool takes no reference, so the result goes straight into a smart reference. The map
    // width alone is the size, as height textures are square.
    if (!ioTask.mpHeightTexture && ioTask.mpHeightReceiver && mpRenderer)
    {
        QVSmartReference<QVPlanetHeightTexture> texture(QVPlanetHeightTexture::TakeFromPool(*mpRenderer, ioTask.mMapWidth));
        texture->SetHeightfield(ioTask.mpHeightReceiver.Get());
        ioTask.mpHeightTexture = texture;
    }
    QVGeometry* quad = mpRenderer ? mpRenderer->GetFullScreenQuad() : nullptr;
    if (ioTask.mpHeightTexture)
    {
        // The order is what the pixel shader writes to: heights to output 0, features to output 1.
        QVGpuRenderTargetView* targets[2] = {ioTask.mpHeightTexture->GetHeightTexture().GetRenderTargetView(),
                                             ioTask.mpHeightTexture->GetFeaturesTexture().GetRenderTargetView()};
        if (context)
            context->OMSetRenderTargets(2, targets, nullptr);
        if (quad)
            DrawObject(quad);
        // This must follow the draw, since the copy takes whatever the targets hold at that point
        // in the command stream.
        ioTask.mpHeightTexture->RequestReadback(context);
    }
    else if (ioTask.mpColorTexture)
    {
        QVGpuRenderTargetView* target = ioTask.mpColorTexture->GetRenderTargetView();
        if (context)
            context->OMSetRenderTargets(1, &target, nullptr);
        if (quad)
            DrawObject(quad);
        ioTask.mpColorTexture->SetReady(0);
    }
}

void QVPlanetPass::BeginRender(QVObject* inCamera)
{
    mpCamera = inCamera;
    QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr;
    if (!context)
        return;
    BindStates(mpDepthStencilState.Get(), 1);
    // Empties the first four slots of both stages, so no texture bound by an earlier pass stays
    // visible to these shaders.
    QVGpuShaderResourceView* empty[kPixelSlots] = {};
    context->VSSetShaderResources(0, 4, empty);
    context->PSSetShaderResources(0, 4, empty);
    QVRenderContext* renderContext = QVRenderPassState::GetRenderContext();
    QVTexture* noise = renderContext ? renderContext->GetPerlinNoise() : nullptr;
    QVGpuShaderResourceView* slots[kPixelSlots] = {};
    slots[0] = noise ? noise->GetShaderResourceView() : nullptr;
    // Slot 0 holds the Perlin noise, or null without a render context or noise texture; slots 1 to
    // 8 are set to null.
    context->PSSetShaderResources(0, kPixelSlots, slots);
}

void QVPlanetPass::CreateConstantBuffers()
{
    // Buffers that exist are kept, so a repeated Setup does not add four more.
    if (!mpRenderer || !mConstantBuffers.IsEmpty())
        return;
    mConstantBufferCount = 4;
    mConstantBuffers.SetCapacity(4);
    // The order is fixed: ProcessTasks and RenderTask address the buffers by index, with 0
    // general, 1 coordinates, 2 generation values and 3 Voronoi points.
    const uint32_t sizes[4] = {sizeof(QVPlanetGeneralConstants), sizeof(QVPlanetCoordConstants),
                               sizeof(QVPlanetGenConstants), sizeof(QVPlanetVoronoiConstants)};
    const char* const names[4] = {"Planet General Constants", "Planet Coord Constants", "Planet Gen Constants",
                                  "Planet Voronoi Constants"};
    for (int32_t i = 0; i < 4; ++i)
        mpRenderer->CreateConstantBuffer(sizes[i], mConstantBuffers.AddDefault(), names[i]);
}

void QVPlanetPass::CreateRasterizerState()
{
    mpRasterizerState.Reset();
    if (!mpRenderer)
        return;
    QVGpuRasterizerDesc desc;
    desc.FillMode = QV_FILL_SOLID;
    // Without culling the quad is drawn whichever way its triangles wind.
    desc.CullMode = QV_CULL_NONE;
    desc.FrontCounterClockwise = true;
    desc.DepthClipEnable = true;
    mpRenderer->CreateRasterizerState(desc, mpRasterizerState, mName);
}

void QVPlanetPass::CreateBlendState()
{
    // The base pass's opaque state is the overwrite the tiles need: ONE / ZERO with ADD for
    // colour and alpha, every channel written (blending off gives the same result).
    mAlphaBlend = false;
    QVRenderPass::CreateBlendState();
}

void QVPlanetPass::CreateDepthStencilStates()
{
    mpDepthStencilState.Reset();
    if (!mpRenderer)
        return;
    // Starts from the base description and switches off depth and stencil, because the tiles are
    // drawn with no depth buffer bound and each pixel has to be written.
    QVGpuDepthStencilDesc desc = MakeDepthStencilDesc();
    desc.DepthEnable = false;
    desc.DepthWriteMask = QV_DEPTH_WRITE_MASK_ZERO;
    desc.DepthFunc = QV_COMPARISON_ALWAYS;
    desc.StencilEnable = false;
    mpRenderer->CreateDepthStencilState(desc, mpDepthStencilState, mName);
}
