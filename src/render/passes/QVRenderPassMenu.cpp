/*
 * Sets up what menu elements are drawn with: the pipeline states, the constant buffers, the sprite
 * batch for text, the targets, and the constants and texture of each element. BeginRender runs
 * first in a pass, since it chooses the targets by pass index and scene view and sets the retro
 * pixel size. RenderObject then works per element, and FillMenuConstants turns that pixel size
 * into the element's scale. Whether the current scene view is being drawn steers the menu pass's
 * targets, the height reported for text and a shader constant, so these all ask the same method.
 */
#include "render/passes/QVRenderPassMenu.h"

#include "content/registries/QVFontRegistry.h"
#include "platform/shader/QVShaderCompile.h"
#include "platform/shader/QVShaderResult.h"
#include "platform/toolkit/QVSpriteBatch.h"
#include "render/context/QVRenderContext.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterialMenu.h"
#include "render/passes/QVRenderPassState.h"
#include "render/renderer/QVRenderer.h"
#include "render/targets/QVRenderTargetSet.h"
#include "render/text/QVRenderFont.h"
#include "render/textures/QVTexture.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr int32_t kWorldPass = 34;
constexpr int32_t kMenuPass = 36;

} // namespace

QVRenderPassMenu::QVRenderPassMenu() = default;

QVRenderPassMenu::~QVRenderPassMenu() = default;

// An option that is not a boolean counts as retro mode off. With it on, a size of 3 gives 3, while
// 0, -2, a size above a million or a value that is not a number gives the default of 5; sizes out
// of range are replaced, not clamped.
float QVRenderPassMenu::ReadRetroPixelSize(const QVScriptVar& inRetroMode, const QVScriptVar& inPixelSize)
{
    if (!inRetroMode.IsBool() || !inRetroMode.AsBool(false))
        return 1.0f;
    const double size = inPixelSize.IsNumber() ? inPixelSize.AsDouble(QV_DEFAULT_RETRO_PIXEL_SIZE)
                                               : QV_DEFAULT_RETRO_PIXEL_SIZE;
    // A size of 0 (or below, or no finite number) would divide the element sizes by zero.
    if (!std::isfinite(size) || size <= 0.0 || size > 1.0e6)
        return QV_DEFAULT_RETRO_PIXEL_SIZE;
    return static_cast<float>(size);
}

// A size of 2 gives 1 / 2 = 0.5, 5 gives 1.75 / 5 = 0.35 and 8 gives 2.5 / 8 = 0.3125. Above 8
// only the divisor grows, so 16 gives 0.15625. A size of 1 gives 1, which leaves elements unscaled
// when retro mode is off.
float QVRenderPassMenu::RetroScale(float inPixelSize)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative sizes.
    if (!(inPixelSize > 0.0f))
        return 1.0f;
    return QVRemapClamped(inPixelSize, 2.0f, 8.0f, 1.0f, 2.5f) / inPixelSize;
}

void QVRenderPassMenu::Create()
{
    QVRenderPass::Create();
    CreateSpriteBatch();
}

void QVRenderPassMenu::CreateSpriteBatch()
{
    // Dropped before anything can fail, so after an early return the pass has no sprite batch
    // instead of an outdated one.
    mpSpriteBatch.reset();
    if (!mpRenderer || !mpRenderer->GetDevice() || !mpRenderer->GetContext())
        return;
    QVSmartReference<QVShaderBlob> vertexCode;
    QVSmartReference<QVShaderBlob> pixelCode;
    QVSmartReference<QVShaderBlob> errors;
    const char* source = QVSpriteBatch::GetShaderSource();
    // The conditions short-circuit: when the vertex shader fails, the pixel shader is not
    // compiled, and the error text is that of the first failure.
    if (QVShaderCompileFromMemory(source, "SpriteBatch", "VS_SPRITE", "vs_5_0", &vertexCode, &errors) !=
            QV_SHADER_S_OK ||
        QVShaderCompileFromMemory(source, "SpriteBatch", "PS_SPRITE", "ps_5_0", &pixelCode, &errors) !=
            QV_SHADER_S_OK ||
        !vertexCode || !pixelCode)
    {
        const QVString text = errors ? QVString(static_cast<const char*>(errors->GetBufferPointer())) : QVString();
        QVReportError("QVRenderPassMenu", static_cast<uint32_t>(__LINE__), "Sprite batch shaders failed: " + text);
        return;
    }
    // Built in a local and moved into the member only once Create succeeds, so a half-made batch
    // is never kept.
    auto batch = std::make_unique<QVSpriteBatch>();
    if (batch->Create(*mpRenderer->GetDevice(), *mpRenderer->GetContext(), vertexCode->GetBufferPointer(),
                      vertexCode->GetBufferSize(), pixelCode->GetBufferPointer(), pixelCode->GetBufferSize()))
        mpSpriteBatch = std::move(batch);
    else
        QVReportError("QVRenderPassMenu", static_cast<uint32_t>(__LINE__), "Sprite batch creation failed");
}

// Elements are tested against the depth already in the buffer but write none, so they do not hide
// one another by depth: where two overlap, the later one blends over the earlier.
void QVRenderPassMenu::CreateDepthStencilStates()
{
    QVGpuDepthStencilDesc desc;
    desc.DepthEnable = true;
    desc.DepthWriteMask = QV_DEPTH_WRITE_MASK_ZERO;
    desc.DepthFunc = QV_COMPARISON_LESS_EQUAL;
    MakeDepthStencilStates(desc);
}

void QVRenderPassMenu::CreateRasterizerState()
{
    mpRasterizerState.Reset();
    mpScissorRasterizerState.Reset();
    if (!mpRenderer)
        return;
    QVGpuRasterizerDesc desc;
    desc.CullMode = QV_CULL_NONE;
    desc.FrontCounterClockwise = true;
    mpRenderer->CreateRasterizerState(desc, mpRasterizerState, mName);
    // The second state differs from the first in the scissor test alone, so switching clipping on
    // or off changes nothing else about how quads are rasterized.
    desc.ScissorEnable = true;
    mpRenderer->CreateRasterizerState(desc, mpScissorRasterizerState, mName);
}

void QVRenderPassMenu::CreateBlendState()
{
    mpBlendState.Reset();
    if (!mpRenderer)
        return;
    QVGpuBlendDesc desc;
    QVGpuRenderTargetBlendDesc& target = desc.RenderTarget[0];
    // Ordinary transparency: a colour with alpha 0.25 is weighted 0.25 against 0.75 for what is
    // already in the target, so elements must be drawn from back to front.
    target.BlendEnable = true;
    target.SrcBlend = QV_BLEND_SRC_ALPHA;
    target.DestBlend = QV_BLEND_INV_SRC_ALPHA;
    target.SrcBlendAlpha = QV_BLEND_SRC_ALPHA;
    target.DestBlendAlpha = QV_BLEND_INV_SRC_ALPHA;
    mpRenderer->CreateBlendState(desc, mpBlendState, mName);
}

// The order of the additions fixes the slots: per frame 0, object 1, planet 2, menu 3.
// FillMenuConstants uploads to index 3, so a buffer added in between would break it. A filled list
// is left as it is.
void QVRenderPassMenu::CreateConstantBuffers()
{
    if (!mpRenderer || !mConstantBuffers.IsEmpty())
        return;
    mConstantBufferCount = 4;
    mConstantBuffers.SetCapacity(4);
    mConstantBuffers.Add(QVGpuPtr<QVGpuBuffer>(mpRenderer->GetPerFrameConstants()));
    mpRenderer->CreateConstantBuffer(sizeof(QVObjectConstants), mConstantBuffers.AddDefault(),
                                     mName + " Object Constants");
    mpRenderer->CreateConstantBuffer(sizeof(QVPlanetConstants), mConstantBuffers.AddDefault(),
                                     mName + " Planet Constants");
    mpRenderer->CreateConstantBuffer(sizeof(QVMenuConstants), mConstantBuffers.AddDefault(),
                                     mName + " Menu Constants");
}

// Without a render context the answer is yes, so the menu pass then draws to the back buffer.
bool QVRenderPassMenu::IsDrawingCurrentSceneView() const
{
    const QVRenderContext* context = QVRenderPassState::GetRenderContext();
    return !context || context->GetRenderingSceneView() == context->GetCurrentSceneView();
}

float QVRenderPassMenu::GetResolutionHeight() const
{
    const QVRenderContext* context = QVRenderPassState::GetRenderContext();
    return context ? context->GetResolution().y : 0.0f;
}

// Uses the same scene view test as BeginRender does for the menu pass. Without a target it falls
// back to the context's resolution, and without a context to 0.
float QVRenderPassMenu::GetTargetHeight() const
{
    QVTexture* target = IsDrawingCurrentSceneView() ? (mpRenderer ? mpRenderer->GetBackBuffer() : nullptr)
                                                    : QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_COLOUR);
    return target ? target->GetSize().y : GetResolutionHeight();
}

void QVRenderPassMenu::BeginRender(QVObject* inCamera)
{
    (void)inCamera;
    ApplyStates();
    // Reset before any of the returns below, so a retro size read in an earlier frame does not
    // linger when the options can't be read.
    mRetroPixelSize = 1.0f;
    mpPlanetView = nullptr;
    UpdatePlanetConstants(nullptr);
    if (!mpRenderer)
        return;
    if (QVGpuContext* context = mpRenderer->GetContext())
    {
        // Emptied before the targets are bound, since a texture still bound for reading cannot
        // also be drawn into. The nine slots are the ones RenderObject fills.
        QVGpuShaderResourceView* none[9] = {};
        context->PSSetShaderResources(0, 9, none);
    }
    using Set = QVRenderTargetSet;
    if (mPassIndex == kMenuPass && IsDrawingCurrentSceneView())
    {
        mpRenderer->SetRenderTargets(true, mpRenderer->GetBackBuffer());
        return;
    }
    if (mPassIndex == kWorldPass)
    {
        mpRenderer->SetRenderTargets(false, QVRenderPassState::GetCurrentTarget(Set::QV_TARGET_COLOUR),
                                     QVRenderPassState::GetCurrentTarget(Set::QV_TARGET_OUTPUT_1),
                                     QVRenderPassState::GetCurrentTarget(Set::QV_TARGET_OUTPUT_2),
                                     QVRenderPassState::GetCurrentTarget(Set::QV_TARGET_OUTPUT_3));
        // Only the world pass reads the options; on the other paths the size stays 1 and the retro
        // factor is 1.
        if (const QVRenderContext* context = QVRenderPassState::GetRenderContext())
            mRetroPixelSize = ReadRetroPixelSize(context->GetOption("RetroMode"), context->GetOption("RetroModePixelSize"));
        return;
    }
    // Reached by the menu pass when another scene view is drawn: its menus go into that scene's
    // colour targets, not the back buffer.
    mpRenderer->SetRenderTargets(false, QVRenderPassState::GetCurrentTarget(Set::QV_TARGET_COLOUR),
                                 QVRenderPassState::GetCurrentTarget(Set::QV_TARGET_OUTPUT_1),
                                 QVRenderPassState::GetCurrentTarget(Set::QV_TARGET_OUTPUT_2));
}

void QVRenderPassMenu::FillMenuConstants(QVGeometry& inGeometry, const QVMaterialMenu& inMaterial)
{
    QVMenuConstants& constants = mMenuConstants;
    // At a retro pixel size of 5 and a local scale of 2 the factor is 0.35 * 2 = 0.7, so an
    // element 100 wide is sent as 70.
    const float scale = RetroScale(mRetroPixelSize) * inGeometry.GetLocalTransform().GetScale();
    const QVVector& size = inMaterial.GetElementSize();
    constants.mElementSize[0] = size.x * scale;
    constants.mElementSize[1] = size.y * scale;
    constants.mElementSize[2] = size.z * scale;
    constants.mOne0 = 1.0f;
    const QVVector& anchor = inMaterial.GetTextAnchor();
    constants.mTextAnchor[0] = anchor.x;
    constants.mTextAnchor[1] = anchor.y;
    constants.mTextAnchor[2] = anchor.z;
    constants.mOne1 = 1.0f;
    for (int32_t i = 0; i < 4; ++i)
        constants.mIndicator[i] = inMaterial.GetIndicatorColor()[i];
    const QVVector& display = inMaterial.GetDisplay();
    constants.mDisplay[0] = display.x;
    constants.mDisplay[1] = display.y;
    constants.mDisplay[2] = display.z;
    constants.mOne2 = 1.0f;
    constants.mIndicatorFlags[0] = inMaterial.GetIndicatorFlag(0) ? 1 : 0;
    constants.mIndicatorFlags[1] = inMaterial.GetIndicatorFlag(1) ? 1 : 0;
    constants.mBlend = inMaterial.GetBlendMode() == 1 ? 1 : 0;
    constants.mCurrentSceneView = IsDrawingCurrentSceneView() ? 1.0f : 0.0f;
    Upload(GetConstantBuffer(3), &constants);
}

// Replaces the base version instead of extending it: a missing or different material is passed
// over without a report, after the object and planet constants are already filled.
void QVRenderPassMenu::RenderObject(QVGeometry* inGeometry)
{
    if (!inGeometry)
        return;
    FillObjectConstants(inGeometry);
    FollowCurrentPlanetView();
    QVMaterial* material = inGeometry->GetMaterial();
    QVMaterialMenu* menuMaterial = material ? material->AsMaterialMenu() : nullptr;
    if (!menuMaterial)
        return;
    FillMenuConstants(*inGeometry, *menuMaterial);
    // An element without a texture still needs its menu constants, so they are uploaded before
    // this return.
    if (menuMaterial->GetTexture().IsEmpty() || !mpRenderer || !mpRenderer->GetContext())
        return;
    QVRenderContext* context = QVRenderPassState::GetRenderContext();
    QVTexture* texture = context ? context->GetTexture(menuMaterial->GetTexture(), false, true)
                                 : GetFrameState().FindTexture(menuMaterial->GetTexture());
    // The array starts out null, so binding it puts the element's texture in slot 0 and empties
    // slots 1 to 8.
    QVGpuShaderResourceView* views[9] = {};
    views[0] = texture ? texture->GetShaderResourceView() : nullptr;
    if (views[0])
        mpRenderer->GetContext()->PSSetShaderResources(0, 9, views);
}
