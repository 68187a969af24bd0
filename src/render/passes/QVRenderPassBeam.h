#pragma once

#include "render/passes/QVRenderPass.h"
#include "render/passes/QVStyleBlendStates.h"

// The built-in pass "Beam": draws each beam as one draw of the shared tube mesh, which the beam
// shader stretches along the beam's length and shapes from the beam's Beam Constants (uploaded
// unchanged per beam). It writes depth and always blends the main target with source alpha;
// the white noise texture is bound to pixel slot 0 for the shader's shimmer.
//
// Constant buffers: per frame, object, planet, Beam Constants (16144 bytes). Render thread only.
class QVRenderPassBeam : public QVRenderPass
{
public:
    QVRenderPassBeam();
    ~QVRenderPassBeam() override;

    void CreateDepthStencilStates() override;
    void BeginRender(QVObject* inCamera) override;
    void RenderObject(QVGeometry* inGeometry) override;
    void CreateConstantBuffers() override;
    void CreateBlendState() override;

private:
    // The particle styles' blends; a beam uses the alpha one.
    QVStyleBlendStates mBlendStates;
};
