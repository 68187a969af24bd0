#pragma once

#include <cstdint>

class QVCamera;
class QVDataFog;
class QVPlanetView;
class QVRenderGeometries;

// What the render collector's pass sequence asks of the renderer and the render context while
// it draws one scene view: the built-in passes by kind (the index of the renderer's pass table),
// the image passes between numbered targets of the current render-target set, the clears, the
// portal depth counter, the blur step, the pass state, the named annotations, the GPU time marks
// and the frame's switches. The sequence itself (what runs in which order) stays in the collector;
// the render context installs the host that reaches its renderer, and tests install a recorder.
// Render thread only.
class QVRenderSequenceHost
{
public:
    // The target number that means the back buffer in Copy and Combine.
    static constexpr int32_t QV_BACK_BUFFER = -1;

    virtual ~QVRenderSequenceHost() = default;

    // --- the passes ---
    // Whether the pass of the kind draws instance batches (false when there is no such pass).
    virtual bool IsInstancing(int32_t inKind) const = 0;
    // The pass of the kind draws the bucket for the camera. Only called for non-empty buckets.
    virtual void DrawBucket(int32_t inKind, QVRenderGeometries& ioBucket, QVCamera* inCamera) = 0;
    // The image pass of the kind reads one source target into the destination target.
    virtual void Copy(int32_t inKind, int32_t inSource, int32_t inDestination) = 0;
    // The image pass of the kind reads two source targets into the destination target.
    virtual void Combine(int32_t inKind, int32_t inSourceA, int32_t inSourceB, int32_t inDestination) = 0;

    // --- targets and counters ---
    // Target 12 of the current render-target set (the portal depth) to 0.
    virtual void ClearTarget12() = 0;
    // The depth of target 0 of the current render-target set to 1.0; stencil untouched.
    virtual void ClearDepth() = 0;
    // Adds the step (+1 or -1) to the renderer's portal depth counter, which the portal passes
    // read.
    virtual void ChangePortalDepth(int32_t inStep) = 0;
    // The process-wide blur step number (1 or 2) the blur passes read.
    virtual void SetBlurStep(int32_t inStep) = 0;
    // The render context's camera planet view (the planet the passes draw against).
    virtual void SetCameraPlanetView(QVPlanetView* inPlanetView) = 0;
    // The render context's pass state: the fog the passes read.
    virtual void SetPassState(const QVDataFog& inFog) = 0;

    // --- annotations and timing ---
    // Whether event ranges are recorded at all ("AnnotateRenderEvents" and an annotation
    // interface); the sequence builds no names otherwise.
    virtual bool IsAnnotating() const = 0;
    // A named event range of the render context's annotations (only when it annotates).
    virtual void BeginEvent(const char* inName) = 0;
    virtual void EndEvent() = 0;
    // The render context's GPU time mark of the section.
    virtual void MarkGPUTime(int32_t inSection) = 0;

    // --- the frame's switches ---
    // The options "AllowBlur" and "AllowBloom" (default true).
    virtual bool IsBlurAllowed() const = 0;
    virtual bool IsBloomAllowed() const = 0;
    // The render context's blur toggles for the scene view being drawn.
    virtual bool IsBlur1Active() const = 0;
    virtual bool IsBlur2Active() const = 0;
    // The render context's antialiasing is FXAA.
    virtual bool IsFXAA() const = 0;
    // Whether the colour target of the set being drawn is read after the frame (an additional
    // scene's picture, which materials sample by its texture name): the image effects then
    // leave their result in it, not only in the back buffer.
    virtual bool IsColourTargetRead() const = 0;
    // The debug switches "Wireframe" and "WireframeOnly" as the renderer keeps them.
    virtual bool IsWireframe() const = 0;
    virtual bool IsWireframeOnly() const = 0;
    // The option "ShaderDepthFixDistance" of the frame.
    virtual double GetDepthFixDistance() const = 0;
};
