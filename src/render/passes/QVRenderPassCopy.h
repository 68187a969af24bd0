#pragma once

#include "render/passes/QVRenderPass.h"

class QVTexture;

// A full-screen pass from one or two source textures into one target: the image passes (copy,
// blur, depth of field, bloom, anti-aliasing) that the pass sequence chains. It neither tests
// nor writes depth, so it draws over whatever the depth buffer holds and leaves it unchanged.
class QVRenderPassCopy : public QVRenderPass
{
public:
    QVRenderPassCopy() = default;
    ~QVRenderPassCopy() override = default;

    // Both states without depth test, depth writes or stencil.
    void CreateDepthStencilStates() override;
    bool IsRenderPassCopy() const override { return true; }
    QVRenderPassCopy* AsRenderPassCopy() override { return this; }

    // The full-screen quad into the target, reading the source in slot 0 and the current
    // scene's second, third and fourth colour targets in slots 1 to 3.
    void Copy(QVTexture* inSource, QVTexture* inTarget);
    // The same with a second source: slots 0 the source, 1 the second colour target, 2 the
    // second source, 3 and 4 the third and fourth colour targets.
    void Copy(QVTexture* inSource, QVTexture* inSecondSource, QVTexture* inTarget);

private:
    void DrawQuad();
};
