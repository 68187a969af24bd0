#pragma once

#include "render/collector/QVRenderSequenceHost.h"

class QVRenderContext;
class QVRenderPassState;
class QVRenderer;

// The sequence host of a real frame: the renderer's built-in passes by index, the image passes
// between targets of the render context's current render-target set, the renderer's clears,
// the passes' shared state (portal depth, camera planet view, fog), the per-frame blur step,
// and the render context's annotations, GPU time marks and switches. Render thread only.
class QVRenderContextSequenceHost : public QVRenderSequenceHost
{
public:
    // ioFrameState: the context's frame state, which the host keeps current for the passes.
    QVRenderContextSequenceHost(QVRenderContext& ioContext, QVRenderPassState& ioFrameState);

    bool IsInstancing(int32_t inKind) const override;
    void DrawBucket(int32_t inKind, QVRenderGeometries& ioBucket, QVCamera* inCamera) override;
    void Copy(int32_t inKind, int32_t inSource, int32_t inDestination) override;
    void Combine(int32_t inKind, int32_t inSourceA, int32_t inSourceB, int32_t inDestination) override;
    void ClearTarget12() override;
    void ClearDepth() override;
    void ChangePortalDepth(int32_t inStep) override;
    void SetBlurStep(int32_t inStep) override;
    void SetCameraPlanetView(QVPlanetView* inPlanetView) override;
    void SetPassState(const QVDataFog& inFog) override;
    bool IsAnnotating() const override;
    void BeginEvent(const char* inName) override;
    void EndEvent() override;
    void MarkGPUTime(int32_t inSection) override;
    bool IsBlurAllowed() const override;
    bool IsBloomAllowed() const override;
    bool IsColourTargetRead() const override;
    bool IsBlur1Active() const override;
    bool IsBlur2Active() const override;
    bool IsFXAA() const override;
    bool IsWireframe() const override;
    bool IsWireframeOnly() const override;
    double GetDepthFixDistance() const override;

private:
    QVRenderer& GetRenderer() const;

    QVRenderContext& mrContext;
    QVRenderPassState& mrFrameState;
    int32_t mBlurStep = 1;
};
