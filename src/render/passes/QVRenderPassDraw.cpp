// The drawing side of the pass base: binding, the per-geometry and per-batch steps, draws.
#include "render/passes/QVRenderPass.h"

#include "render/renderer/QVRenderer.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/passes/QVRenderGeometries.h"
#include "render/passes/QVRenderPassState.h"
#include "render/targets/QVRenderTargetSet.h"
#include "runtime/core/QVErrorReporter.h"

namespace
{
// The targets of a scene's render-target set in the order the passes bind them: the main
// colour target, then the second, third and fourth colour targets.
constexpr int32_t kSceneOutputs[4] = {QVRenderTargetSet::QV_TARGET_COLOUR, QVRenderTargetSet::QV_TARGET_OUTPUT_1,
                                      QVRenderTargetSet::QV_TARGET_OUTPUT_2, QVRenderTargetSet::QV_TARGET_OUTPUT_3};
} // namespace

// A null destination box makes UpdateSubresource overwrite the whole buffer, so inImage must be at
// least as large as the buffer. Without a buffer, renderer or context nothing happens.
void QVRenderPass::Upload(QVGpuBuffer* inBuffer, const void* inImage)
{
    if (inBuffer && mpRenderer && mpRenderer->GetContext())
        mpRenderer->GetContext()->UpdateSubresource(inBuffer, 0, nullptr, inImage, 0, 0);
}

// The flag is kept per pass, not per geometry: only the first geometry found without a material is
// named, and later ones are refused without a report.
bool QVRenderPass::CheckMaterial(QVGeometry* inGeometry, QVMaterial* inMaterial)
{
    if (inMaterial)
        return true;
    if (!mMissingMaterialReported)
    {
        // Once per pass: the same geometry comes back every frame.
        mMissingMaterialReported = true;
        const QVString name = inGeometry ? inGeometry->GetName() : QVString("(null geometry)");
        QVReportError("QVRenderPass", static_cast<uint32_t>(__LINE__),
                      name + " has no material. Please fix and reexport.");
    }
    return false;
}

// Swaps only the vertex and pixel shaders and leaves all other state bound, which lets Render
// change variants between groups of geometry.
void QVRenderPass::BindShaders(int32_t inVariant)
{
    QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr;
    if (!context)
        return;
    const int32_t variant = ActiveVariant(inVariant);
    context->VSSetShader(mVertexShaders[variant].Get());
    context->PSSetShader(mPixelShaders[variant].Get());
}

// A buffer's index in the list is its slot, the same in both shader stages. A list of four fills
// slots 0 to 3 and leaves higher slots as they were; an empty list changes nothing, and entries
// from QV_MAX_CONSTANT_BUFFERS on are not bound.
void QVRenderPass::BindConstantBuffers(const QVArray<QVGpuPtr<QVGpuBuffer>>& inBuffers)
{
    QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr;
    if (!context || inBuffers.IsEmpty())
        return;
    QVGpuBuffer* buffers[QV_MAX_CONSTANT_BUFFERS] = {};
    const int32_t count = inBuffers.GetCount() < QV_MAX_CONSTANT_BUFFERS ? inBuffers.GetCount() : QV_MAX_CONSTANT_BUFFERS;
    for (int32_t i = 0; i < count; ++i)
        buffers[i] = inBuffers[i].Get();
    context->VSSetConstantBuffers(0, static_cast<uint32_t>(count), buffers);
    context->PSSetConstantBuffers(0, static_cast<uint32_t>(count), buffers);
}

void QVRenderPass::BindStates(QVGpuDepthStencilState* inDepthStencil, uint32_t inStencilRef)
{
    QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr;
    if (!context)
        return;
    context->IASetPrimitiveTopology(QV_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->IASetInputLayout(mpInputLayout.Get());
    context->RSSetState(mpRasterizerState.Get());
    // A geometry shader bound by earlier drawing would otherwise stay in the pipeline.
    context->GSSetShader(nullptr);
    BindShaders(QV_VARIANT_STANDARD);
    BindConstantBuffers(mConstantBuffers);
    context->OMSetDepthStencilState(inDepthStencil, inStencilRef);
    const float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->OMSetBlendState(mpBlendState.Get(), blendFactor, 0xFFFFFFFFu);
}

// With an offset of 0, portal depth 0 binds the plain state with reference 0, and depth 2 binds
// the stencil state with reference 2, so each nesting level gets its own reference value.
void QVRenderPass::ApplyStates()
{
    const int32_t portalDepth = GetFrameState().GetPortalDepth();
    const uint32_t stencilRef = static_cast<uint32_t>(mStencilRefOffset + portalDepth);
    BindStates(portalDepth < 1 ? mpDepthStencilState.Get() : mpStencilDepthStencilState.Get(), stencilRef);
}

void QVRenderPass::BeginRender(QVObject* inCamera)
{
    (void)inCamera;
    ApplyStates();
    if (mpRenderer)
    {
        // The inputs are emptied before the targets are bound, because a texture read earlier may
        // be a target now, and Direct3D does not let one be both at once.
        mpRenderer->SetTextures(nullptr, nullptr, nullptr, nullptr, nullptr);
        if (mPassIndex == 35)
        {
            mpRenderer->SetRenderTargets(true, mpRenderer->GetBackBuffer());
        }
        else
        {
            mpRenderer->SetRenderTargets(false, QVRenderPassState::GetCurrentTarget(kSceneOutputs[0]),
                                         QVRenderPassState::GetCurrentTarget(kSceneOutputs[1]),
                                         QVRenderPassState::GetCurrentTarget(kSceneOutputs[2]),
                                         QVRenderPassState::GetCurrentTarget(kSceneOutputs[3]));
        }
    }
    // Starting from no planet view, with the constants updated to match, gives
    // FollowCurrentPlanetView a known state to compare with.
    mpPlanetView = nullptr;
    UpdatePlanetConstants(nullptr);
}

// Draws instance batches first, then the depth-fix geometries, then the rest. Each geometry is set
// up by RenderObject right before its own draw, since the next one overwrites the object
// constants. States and targets are bound even when inGeometries is null.
void QVRenderPass::Render(QVRenderGeometries* inGeometries, QVObject* inCamera)
{
    mpCamera = inCamera;
    BeginRender(inCamera);
    if (!inGeometries)
        return;
    if (mInstancing)
    {
        BindShaders(QV_VARIANT_INSTANCED);
        BindConstantBuffers(mInstancingConstantBuffers);
        RenderInstanceBatches(inGeometries, inCamera);
        // Batches use their own shaders and constant buffers; the single geometries below need the
        // standard ones back.
        BindShaders(QV_VARIANT_STANDARD);
        BindConstantBuffers(mConstantBuffers);
    }
    // The logarithmic depth variant covers the depth-fix group only; the standard shaders return
    // before the remaining geometries.
    if (mLogarithmicDepth)
        BindShaders(QV_VARIANT_LOGARITHMIC_DEPTH);
    const QVArray<QVGeometry*>& depthFix = inGeometries->GetDepthFixGeometries();
    for (int32_t i = 0; i < depthFix.GetCount(); ++i)
    {
        RenderObject(depthFix[i]);
        // A geometry without a material is reported and left out.
        if (depthFix[i]->GetMaterial())
            DrawObject(depthFix[i]);
    }
    if (mLogarithmicDepth)
        BindShaders(QV_VARIANT_STANDARD);
    const QVArray<QVGeometry*>& geometries = inGeometries->GetGeometries();
    for (int32_t i = 0; i < geometries.GetCount(); ++i)
    {
        RenderObject(geometries[i]);
        if (geometries[i]->GetMaterial())
            DrawObject(geometries[i]);
    }
}

void QVRenderPass::RenderInstanceBatches(QVRenderGeometries* inGeometries, QVObject* inCamera)
{
    (void)inCamera;
    while (inGeometries->NextInstanceBatch())
    {
        // The first geometry stands for the whole batch: its material decides the textures and
        // whether anything is drawn, so a batch must hold at least one geometry.
        const QVArray<QVGeometry*>& batch = *inGeometries->GetCurrentBatch();
        RenderInstances(batch);
        if (batch[0]->GetMaterial())
            DrawInstances(batch);
    }
}

// Updates the planet constants only when the pointer changes: starting from none, geometries with
// views P, P and none cause two updates. A change inside the same view object does not trigger
// one.
void QVRenderPass::FollowCurrentPlanetView()
{
    QVPlanetView* current = GetFrameState().GetCurrentPlanetView();
    if (current != mpPlanetView)
        SetPlanetView(current);
}

// The constants are filled even for a geometry without a material. The textures then stay as they
// were, so the caller has to leave out the draw, as Render does.
void QVRenderPass::RenderObject(QVGeometry* inGeometry)
{
    FillObjectConstants(inGeometry);
    FollowCurrentPlanetView();
    QVMaterial* material = inGeometry->GetMaterial();
    if (CheckMaterial(inGeometry, material))
        SetMaterialTextures(material);
}

void QVRenderPass::RenderInstances(const QVArray<QVGeometry*>& inBatch)
{
    FillInstanceConstants(inBatch);
    FollowCurrentPlanetView();
    QVMaterial* material = inBatch[0]->GetMaterial();
    if (CheckMaterial(inBatch[0], material))
        SetMaterialTextures(material);
}

void QVRenderPass::SetPlanetView(QVPlanetView* inPlanetView)
{
    mpPlanetView = inPlanetView;
    UpdatePlanetConstants(inPlanetView);
}

void QVRenderPass::SetMaterialTextures(QVMaterial* inMaterial)
{
    if (!mpRenderer)
        return;
    const QVRenderPassState& state = GetFrameState();
    mpRenderer->SetTextures(state.FindTexture(inMaterial->GetTexture()), state.FindTexture(inMaterial->GetNormalTexture()),
                            nullptr, nullptr, QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_PORTAL_DEPTH));
}

void QVRenderPass::DrawObject(QVGeometry* inGeometry)
{
    if (mpRenderer)
        mpRenderer->Draw(inGeometry);
}

void QVRenderPass::DrawInstances(const QVArray<QVGeometry*>& inBatch)
{
    if (mpRenderer)
        mpRenderer->DrawInstanced(inBatch);
}
