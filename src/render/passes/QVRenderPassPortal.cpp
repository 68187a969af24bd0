/*
 * Sets up the states and targets with which portal surfaces mark, clear and close their opening in
 * the stencil buffer. One class serves these stages: mPassIndex selects the depth, stencil and
 * blend settings when the states are created, and later whether BeginRender binds the portal
 * target. The stages build on each other through the stencil, which marking raises by one,
 * clearing tests and undoing lowers again, so they have to run in that order.
 */
#include "render/passes/QVRenderPassPortal.h"

#include "render/passes/QVRenderPassState.h"
#include "render/renderer/QVRenderer.h"
#include "render/targets/QVRenderTargetSet.h"

void QVRenderPassPortal::CreateDepthStencilStates()
{
    QVGpuDepthStencilDesc desc = MakeDepthStencilDesc();
    desc.StencilEnable = true;
    desc.StencilReadMask = 0xFF;
    desc.StencilWriteMask = 0xFF;
    switch (mPassIndex)
    {
    case QV_PASS_OUTSIDE:
    case QV_PASS_ROOM:
        // Marks every pixel of the surface, whatever lies in front, where the stencil holds
        // the portal depth; back faces never mark.
        desc.DepthEnable = false;
        desc.DepthWriteMask = QV_DEPTH_WRITE_MASK_ZERO;
        // At portal depth 1 a pixel holding 1 goes to 2. A second front face over it finds 2, not
        // 1, and leaves it, so a pixel is marked once.
        desc.FrontFace = QVGpuDepthStencilOpDesc{QV_STENCIL_OP_KEEP, QV_STENCIL_OP_KEEP, QV_STENCIL_OP_INCR,
                                                 QV_COMPARISON_EQUAL};
        desc.BackFace = QVGpuDepthStencilOpDesc{QV_STENCIL_OP_KEEP, QV_STENCIL_OP_KEEP, QV_STENCIL_OP_KEEP,
                                                QV_COMPARISON_NEVER};
        break;
    case QV_PASS_CLEAR_DEPTH:
        // Inside the mark one level deeper than the current portal depth, the depth goes back
        // to far.
        mStencilRefOffset = 1;
        // ALWAYS, because the far depth would fail a LESS_EQUAL test against the nearer depth
        // already there.
        desc.DepthFunc = QV_COMPARISON_ALWAYS;
        desc.DepthWriteMask = QV_DEPTH_WRITE_MASK_ALL;
        desc.FrontFace = QVGpuDepthStencilOpDesc{QV_STENCIL_OP_KEEP, QV_STENCIL_OP_KEEP, QV_STENCIL_OP_KEEP,
                                                 QV_COMPARISON_LESS_EQUAL};
        break;
    case QV_PASS_UNDO_STENCIL:
        // The surface's depth closes the opening; the stencil drops back to the reference.
        desc.DepthFunc = QV_COMPARISON_LESS_EQUAL;
        desc.DepthWriteMask = QV_DEPTH_WRITE_MASK_ALL;
        // The stencil is replaced even where the depth test fails, so no mark stays behind under
        // nearer geometry.
        desc.FrontFace = QVGpuDepthStencilOpDesc{QV_STENCIL_OP_KEEP, QV_STENCIL_OP_REPLACE, QV_STENCIL_OP_REPLACE,
                                                 QV_COMPARISON_ALWAYS};
        break;
    default:
        desc.StencilEnable = false;
        break;
    }
    MakeDepthStencilStates(desc);
}

void QVRenderPassPortal::CreateBlendState()
{
    mpBlendState.Reset();
    if (!mpRenderer)
        return;
    QVGpuBlendDesc desc;
    desc.AlphaToCoverageEnable = false;
    QVGpuRenderTargetBlendDesc& colour = desc.RenderTarget[0];
    colour.BlendEnable = true;
    colour.SrcBlend = QV_BLEND_SRC_ALPHA;
    colour.DestBlend = QV_BLEND_INV_SRC_ALPHA;
    colour.BlendOp = QV_BLEND_OP_ADD;
    // The target's alpha is kept.
    colour.SrcBlendAlpha = QV_BLEND_ZERO;
    colour.DestBlendAlpha = QV_BLEND_ONE;
    colour.BlendOpAlpha = QV_BLEND_OP_ADD;
    colour.RenderTargetWriteMask = QV_COLOR_WRITE_ENABLE_ALL;
    if (mPassIndex == QV_PASS_UNDO_STENCIL)
    {
        // Only depth and stencil matter here: the colour mask is 0 and the factors keep the target
        // as it is.
        colour.SrcBlend = QV_BLEND_ZERO;
        colour.DestBlend = QV_BLEND_ONE;
        colour.RenderTargetWriteMask = 0;
    }
    if (IsMarkingPass(mPassIndex))
    {
        // The portal target takes the shader's distance as it is.
        desc.IndependentBlendEnable = true;
        QVGpuRenderTargetBlendDesc& portal = desc.RenderTarget[1];
        // Copied first so that the alpha factors and write mask carry over; only the colour
        // factors differ.
        portal = colour;
        portal.SrcBlend = QV_BLEND_ONE;
        portal.DestBlend = QV_BLEND_ZERO;
    }
    else
    {
        desc.IndependentBlendEnable = false;
        for (int32_t i = 1; i < 8; ++i)
            desc.RenderTarget[i] = colour;
    }
    mpRenderer->CreateBlendState(desc, mpBlendState, mName);
}

void QVRenderPassPortal::BeginRender(QVObject* inCamera)
{
    (void)inCamera;
    ApplyStates();
    if (mpRenderer)
    {
        // Emptied before the targets are bound, so that an image still bound for reading is not
        // also drawn to.
        mpRenderer->SetTextures(nullptr);
        QVTexture* portal = IsMarkingPass(mPassIndex)
                                ? QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_PORTAL_DEPTH)
                                : nullptr;
        mpRenderer->SetRenderTargets(false, QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_COLOUR),
                                     portal);
    }
    mpPlanetView = nullptr;
}

void QVRenderPassPortal::SetMaterialTextures(QVMaterial* inMaterial)
{
    (void)inMaterial;
    if (mpRenderer)
        mpRenderer->SetTextures(nullptr);
}
