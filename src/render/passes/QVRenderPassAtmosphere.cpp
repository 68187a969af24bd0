/*
 * Sets up the GPU for drawing sphere shells, with the pass index choosing the target, the blending
 * and whether depth is written. The creation methods build states and buffers beforehand;
 * BeginRender then binds them with one target, and RenderObject uploads per-geometry constants and
 * follows the planet view current at that moment. The passes are linked through the quarter
 * target: the filter pass writes it and the star pass samples it, so the filter must run first for
 * stars to see this frame's colours.
 */
#include "render/passes/QVRenderPassAtmosphere.h"

#include "render/passes/QVRenderPassState.h"
#include "render/renderer/QVRenderer.h"
#include "render/targets/QVRenderTargetSet.h"

int32_t QVRenderPassAtmosphere::GetTargetIndex(int32_t inPassIndex)
{
    switch (inPassIndex)
    {
    case QV_PASS_FILTER:
        return QVRenderTargetSet::QV_TARGET_QUARTER;
    case QV_PASS_BLUR:
        return QVRenderTargetSet::QV_TARGET_OUTPUT_3;
    default:
        return QVRenderTargetSet::QV_TARGET_COLOUR;
    }
}

void QVRenderPassAtmosphere::CreateDepthStencilStates()
{
    QVGpuDepthStencilDesc desc = MakeDepthStencilDesc();
    // Depth is tested so that nearer things hide the shell; only stars write it.
    desc.DepthWriteMask = mPassIndex == QV_PASS_STAR ? QV_DEPTH_WRITE_MASK_ALL : QV_DEPTH_WRITE_MASK_ZERO;
    MakeDepthStencilStates(desc);
}

void QVRenderPassAtmosphere::CreateBlendState()
{
    uint32_t destination = 0;
    uint32_t source = QV_BLEND_ONE;
    switch (mPassIndex)
    {
    case QV_PASS_FILTER:
    case QV_PASS_BLUR:
        destination = QV_BLEND_ZERO;
        break;
    case QV_PASS_SCATTER:
        // The shader's second output carries how much of the background shows through.
        source = QV_BLEND_SRC_ALPHA;
        // With colour 0.8 at alpha 0.5, second alpha 0.25 and background 0.4, the result is 0.4 +
        // 0.1 = 0.5.
        destination = QV_BLEND_SRC1_ALPHA;
        break;
    case QV_PASS_STAR:
        source = QV_BLEND_SRC_ALPHA;
        // The background is dimmed per channel here, not by one shared alpha.
        destination = QV_BLEND_SRC1_COLOR;
        break;
    default:
        QVRenderPass::CreateBlendState();
        return;
    }
    MakeUniformBlendState(MakeTargetBlend(true, source, destination));
}

void QVRenderPassAtmosphere::CreateConstantBuffers()
{
    // Read before the base call, since afterwards a new buffer and an existing one look alike; a
    // repeated call then leaves an uploaded planet block untouched.
    const bool made = GetConstantBuffer(2) != nullptr;
    QVRenderPass::CreateConstantBuffers();
    if (made || !GetConstantBuffer(2))
        return;
    FillNoPlanetConstants(mPlanetConstants);
    Upload(GetConstantBuffer(2), &mPlanetConstants);
}

void QVRenderPassAtmosphere::BeginRender(QVObject* inCamera)
{
    (void)inCamera;
    ApplyStates();
    if (mpRenderer)
    {
        // The target first: binding it as a target empties its shader-resource slots.
        mpRenderer->SetRenderTargets(false, QVRenderPassState::GetCurrentTarget(GetTargetIndex(mPassIndex)));
        QVTexture* filter = mPassIndex == QV_PASS_STAR
                                ? QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_QUARTER)
                                : nullptr;
        mpRenderer->SetTextures(filter);
    }
    mpPlanetView = nullptr;
}

void QVRenderPassAtmosphere::RenderObject(QVGeometry* inGeometry)
{
    FillObjectConstants(inGeometry);
    FollowCurrentPlanetView();
}
