/*
 * Carries out the collector's abstract drawing steps on the real renderer. Pass kinds are looked
 * up as indices in the renderer's pass list and target numbers in the current target set, and a
 * step whose pass is absent is skipped. Portal depth, planet view and fog are written to the frame
 * state shared with the passes, so they must be set before the draw that depends on them. The
 * remaining methods answer the collector's questions from the context's options and switches.
 */
#include "render/collector/QVRenderContextSequenceHost.h"

#include "render/context/QVRenderContext.h"
#include "render/renderer/QVRenderer.h"
#include "render/passes/QVPerFrameConstants.h"
#include "render/passes/QVRenderPass.h"
#include "render/passes/QVRenderPassCopy.h"
#include "render/passes/QVRenderPassState.h"
#include "render/targets/QVRenderTargetSet.h"
#include "render/views/QVCamera.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVWString.h"

namespace
{
// The kind is the position in the pass list, so the order of that list must match the kind
// constants. An index out of range or an entry of another type gives null, which the callers treat
// as nothing to do.
QVRenderPass* GetPass(QVRenderer& inRenderer, int32_t inKind)
{
    QVArray<QVSmartReference<QVRefObject>>& passes = inRenderer.GetPasses();
    if (inKind < 0 || inKind >= passes.GetCount())
        return nullptr;
    return dynamic_cast<QVRenderPass*>(passes[inKind].Get());
}

QVRenderPassCopy* GetCopyPass(QVRenderer& inRenderer, int32_t inKind)
{
    QVRenderPass* pass = GetPass(inRenderer, inKind);
    return pass ? pass->AsRenderPassCopy() : nullptr;
}

// The back buffer for QV_BACK_BUFFER, else the current set's target of the index.
QVTexture* GetTarget(QVRenderer& inRenderer, int32_t inIndex)
{
    return inIndex == QVRenderSequenceHost::QV_BACK_BUFFER ? inRenderer.GetBackBuffer()
                                                           : QVRenderPassState::GetCurrentTarget(inIndex);
}

// An option that is missing or holds something other than a bool gives the default, so a number 0
// does not switch a feature off.
bool ReadBoolOption(const QVRenderContext& inContext, const char* inName, bool inDefault)
{
    const QVScriptVar option = inContext.GetOption(inName);
    return option.IsBool() ? option.AsBool(inDefault) : inDefault;
}
} // namespace

QVRenderContextSequenceHost::QVRenderContextSequenceHost(QVRenderContext& ioContext, QVRenderPassState& ioFrameState)
    : mrContext(ioContext), mrFrameState(ioFrameState)
{
}

// The context must already have a renderer when any method that comes through here is called,
// since the pointer is dereferenced directly.
QVRenderer& QVRenderContextSequenceHost::GetRenderer() const
{
    return *mrContext.GetRenderer();
}

// A kind without a pass counts as not instancing.
bool QVRenderContextSequenceHost::IsInstancing(int32_t inKind) const
{
    const QVRenderPass* pass = GetPass(GetRenderer(), inKind);
    return pass && pass->IsInstancing();
}

void QVRenderContextSequenceHost::DrawBucket(int32_t inKind, QVRenderGeometries& ioBucket, QVCamera* inCamera)
{
    if (QVRenderPass* pass = GetPass(GetRenderer(), inKind))
        pass->Render(&ioBucket, inCamera);
}

// Only the destination may be the back buffer; the source index is always looked up in the current
// target set.
void QVRenderContextSequenceHost::Copy(int32_t inKind, int32_t inSource, int32_t inDestination)
{
    if (QVRenderPassCopy* copy = GetCopyPass(GetRenderer(), inKind))
        copy->Copy(QVRenderPassState::GetCurrentTarget(inSource), GetTarget(GetRenderer(), inDestination));
}

void QVRenderContextSequenceHost::Combine(int32_t inKind, int32_t inSourceA, int32_t inSourceB, int32_t inDestination)
{
    if (QVRenderPassCopy* copy = GetCopyPass(GetRenderer(), inKind))
        copy->Copy(QVRenderPassState::GetCurrentTarget(inSourceA), QVRenderPassState::GetCurrentTarget(inSourceB),
                   GetTarget(GetRenderer(), inDestination));
}

void QVRenderContextSequenceHost::ClearTarget12()
{
    GetRenderer().ClearTarget12();
}

void QVRenderContextSequenceHost::ClearDepth()
{
    QVGpuContext* context = GetRenderer().GetContext();
    const QVTexture* depth = QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_DEPTH);
    // Only the depth flag is passed, so the stencil keeps its portal marks. 1.0 is the farthest
    // depth, so whatever is drawn next passes in front.
    if (context && depth && depth->GetDepthStencilView())
        context->ClearDepthStencilView(depth->GetDepthStencilView(), QV_CLEAR_DEPTH, 1.0f, 0);
}

// The step is relative to let portals nest: two nested portals take the depth 0, 1, 2, 1, 0. Each
// +1 needs its -1, or later draws test against the wrong level.
void QVRenderContextSequenceHost::ChangePortalDepth(int32_t inStep)
{
    mrFrameState.SetPortalDepth(mrFrameState.GetPortalDepth() + inStep);
}

void QVRenderContextSequenceHost::SetBlurStep(int32_t inStep)
{
    // An unchanged step returns early and forces no viewport. With both blurs on, the step
    // alternates between 1 and 2 and each call takes effect; with only the first, it stays at 1
    // after the first frame.
    if (inStep == mBlurStep)
        return;
    mBlurStep = inStep;
    QVSetPerFrameBlurStep(inStep);
    // The blur passes draw at another size: the next target binding sets its viewport and the
    // per-frame constants again.
    QVRenderer::SetForceViewport(true);
}

void QVRenderContextSequenceHost::SetCameraPlanetView(QVPlanetView* inPlanetView)
{
    mrFrameState.SetCurrentPlanetView(inPlanetView);
}

void QVRenderContextSequenceHost::SetPassState(const QVDataFog& inFog)
{
    mrFrameState.SetCurrentFog(inFog);
}

// Needs both the annotation interface and the switch. The collector asks once per frame and keeps
// the answer.
bool QVRenderContextSequenceHost::IsAnnotating() const
{
    return mrContext.GetAnnotation() && mrContext.IsAnnotatingEvents();
}

void QVRenderContextSequenceHost::BeginEvent(const char* inName)
{
    // The temporary wide string lives until the call returns, so the annotation gets a valid
    // pointer for the length of the call only.
    if (QVGpuAnnotation* annotation = mrContext.GetAnnotation())
        annotation->BeginEvent(QVWString(inName).c_str());
}

void QVRenderContextSequenceHost::EndEvent()
{
    if (QVGpuAnnotation* annotation = mrContext.GetAnnotation())
        annotation->EndEvent();
}

void QVRenderContextSequenceHost::MarkGPUTime(int32_t inSection)
{
    mrContext.MarkGPUTime(inSection);
}

bool QVRenderContextSequenceHost::IsBlurAllowed() const
{
    // Blur is on unless the option is explicitly false; the collector also requires the first blur
    // to be active.
    return ReadBoolOption(mrContext, "AllowBlur", true);
}

bool QVRenderContextSequenceHost::IsBloomAllowed() const
{
    return ReadBoolOption(mrContext, "AllowBloom", true);
}

bool QVRenderContextSequenceHost::IsBlur1Active() const
{
    return mrContext.IsBlur1Active();
}

bool QVRenderContextSequenceHost::IsBlur2Active() const
{
    return mrContext.IsBlur2Active();
}

bool QVRenderContextSequenceHost::IsFXAA() const
{
    return mrContext.IsFXAA();
}

// Decides whether the collector must bring the finished picture back to the colour target. Sets
// other than the main one answer true; with no current set the answer is false and the copy is
// left out.
bool QVRenderContextSequenceHost::IsColourTargetRead() const
{
    // Only the main set's picture goes nowhere but the back buffer.
    const QVRenderTargetSet* set = mrContext.GetCurrentRenderTargetSet();
    return set && set != mrContext.FindRenderTargetSet(mrContext.GetMainRenderTargetKey());
}

bool QVRenderContextSequenceHost::IsWireframe() const
{
    return GetRenderer().GetWireframe();
}

bool QVRenderContextSequenceHost::IsWireframeOnly() const
{
    return GetRenderer().GetWireframeOnly();
}

double QVRenderContextSequenceHost::GetDepthFixDistance() const
{
    return mrContext.GetDepthFixDistance();
}
