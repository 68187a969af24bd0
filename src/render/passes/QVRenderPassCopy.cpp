/*
 * Draws one full-screen quad that carries one or two textures into a target: each Copy binds the
 * pass's states, then the target, then the sources, and hands over to DrawQuad.
 */
#include "render/passes/QVRenderPassCopy.h"

#include "render/renderer/QVRenderer.h"
#include "render/passes/QVRenderPassState.h"
#include "render/targets/QVRenderTargetSet.h"

void QVRenderPassCopy::CreateDepthStencilStates()
{
    // ApplyStates picks one of the two states by portal depth; filling both from one descriptor
    // makes a copy behave the same at every depth.
    QVGpuDepthStencilDesc desc = MakeDepthStencilDesc();
    desc.DepthEnable = false;
    desc.DepthWriteMask = QV_DEPTH_WRITE_MASK_ZERO;
    mpDepthStencilState.Reset();
    mpStencilDepthStencilState.Reset();
    if (!mpRenderer)
        return;
    mpRenderer->CreateDepthStencilState(desc, mpDepthStencilState, mName);
    mpRenderer->CreateDepthStencilState(desc, mpStencilDepthStencilState, mName);
}

void QVRenderPassCopy::Copy(QVTexture* inSource, QVTexture* inTarget)
{
    if (!mpRenderer)
        return;
    ApplyStates();
    mpRenderer->SetRenderTargets(false, inTarget);
    mpRenderer->SetTextures(inSource, QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_OUTPUT_1),
                            QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_OUTPUT_2),
                            QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_OUTPUT_3));
    DrawQuad();
}

// The second source takes slot 2 and moves the later colour targets up by one, so a shader has to
// match the overload it is used with.
void QVRenderPassCopy::Copy(QVTexture* inSource, QVTexture* inSecondSource, QVTexture* inTarget)
{
    if (!mpRenderer)
        return;
    ApplyStates();
    mpRenderer->SetRenderTargets(false, inTarget);
    mpRenderer->SetTextures(inSource, QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_OUTPUT_1),
                            inSecondSource, QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_OUTPUT_2),
                            QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_OUTPUT_3));
    DrawQuad();
}

// Relies on the renderer check in Copy, as it makes none of its own.
void QVRenderPassCopy::DrawQuad()
{
    if (QVGeometry* quad = mpRenderer->GetFullScreenQuad())
        DrawObject(quad);
}
