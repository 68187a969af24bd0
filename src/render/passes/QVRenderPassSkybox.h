#pragma once

#include "render/passes/QVRenderPass.h"

// The skybox passes ("Skybox" and "Skybox RGB"): the skybox geometry drawn with two control
// values that scripts set for the scene (QVScene::SetSkyboxControl), which reach the pass in a
// 16-byte buffer at constant-buffer slot 3. Besides the diffuse texture the shader samples the
// scene's filter target (slot 1) and the Perlin noise image (slot 2).
class QVRenderPassSkybox : public QVRenderPass
{
public:
    // The control values in bytes 0-7; bytes 8-15 are not written.
    struct QVSkyboxConstants
    {
        float mControl[2];
        float mUnused[2];
    };
    static_assert(sizeof(QVSkyboxConstants) == 16);

    QVRenderPassSkybox() = default;
    ~QVRenderPassSkybox() override = default;

    void SetControl1(float inValue) { mSkyboxControl[0] = inValue; }
    void SetControl2(float inValue) { mSkyboxControl[1] = inValue; }
    float GetControl1() const { return mSkyboxControl[0]; }
    float GetControl2() const { return mSkyboxControl[1]; }
    const QVSkyboxConstants& GetSkyboxConstants() const { return mSkyboxConstants; }

    // Object constants, planet, the skybox constants, then its own three textures.
    void RenderObject(QVGeometry* inGeometry) override;
    // Per-frame, object (1312 bytes), planet (384 bytes) and skybox (16 bytes) buffers.
    void CreateConstantBuffers() override;

private:
    float mSkyboxControl[2] = {1.0f, 1.0f};
    QVSkyboxConstants mSkyboxConstants{};
};

// Sets the two control values of the renderer's skybox passes (built-in indices 6 and 7), as
// the render context does for QV_MSG_SET_SKYBOX_CONTROL.
class QVRenderer;
void QVSetSkyboxControl(QVRenderer& ioRenderer, float inControl1, float inControl2);
