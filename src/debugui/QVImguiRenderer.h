#pragma once

#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuObject.h"
#include "render/debuginterface/QVDebugInterfaceRenderer.h"

#include <cstdint>
#include <memory>

class QVRenderContext;

// The debug interface's pass on the GPU layer, render thread only: its shaders ("QVImgui.fx",
// mainVS and mainPS), input layout, states and font sampler made on first use, the font atlas
// uploaded as a texture filed in the render context's texture map under the atlas's identifier,
// and each frame's vertices and indices streamed into dynamic buffers that grow (to the frame's
// count + 5000 vertices, + 10000 indices) and never shrink. Every command draws with its clip
// rectangle as scissor and its texture; the pipeline state is saved before and restored after.
class QVImguiRenderer : public QVDebugInterfaceRenderer
{
public:
    explicit QVImguiRenderer(QVRenderContext& ioContext);
    ~QVImguiRenderer() override;

    // A new renderer for the render context (the game's factory for it).
    static std::unique_ptr<QVDebugInterfaceRenderer> Make(QVRenderContext& ioContext);

    void CreateFontTexture(const QVImguiFontData& inFont) override;
    void RenderDrawData(const QVImguiDrawData& inDrawData) override;

    // Makes the shaders, layout, constant buffer and states (released first when they exist);
    // false when any could not be made, and the next frame tries again.
    bool CreateDeviceObjects();
    void InvalidateDeviceObjects();
    bool HasDeviceObjects() const { return mpRasterizerState.Get() != nullptr; }
    // The dynamic buffers' sizes, in vertices and indices (0 before the first frame).
    uint32_t GetVertexCapacity() const { return mVertexCapacity; }
    uint32_t GetIndexCapacity() const { return mIndexCapacity; }

private:
    // What the pass changes of the pipeline, as it found it.
    struct SavedState
    {
        uint32_t scissorCount = 16;
        uint32_t viewportCount = 16;
        QVGpuRect scissors[16];
        QVGpuViewport viewports[16];
        QVGpuPtr<QVGpuRasterizerState> rasterizer;
        QVGpuPtr<QVGpuBlendState> blend;
        float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        uint32_t sampleMask = 0;
        QVGpuPtr<QVGpuDepthStencilState> depthStencil;
        uint32_t stencilRef = 0;
        QVGpuPtr<QVGpuShaderResourceView> texture;
        QVGpuPtr<QVGpuSamplerState> sampler;
        QVGpuPtr<QVGpuPixelShader> pixelShader;
        QVGpuPtr<QVGpuVertexShader> vertexShader;
        QVGpuPtr<QVGpuBuffer> constantBuffer;
        uint32_t topology = 0;
        QVGpuPtr<QVGpuBuffer> indexBuffer;
        uint32_t indexFormat = 0;
        uint32_t indexOffset = 0;
        QVGpuPtr<QVGpuBuffer> vertexBuffer;
        uint32_t vertexStride = 0;
        uint32_t vertexOffset = 0;
        QVGpuPtr<QVGpuInputLayout> layout;
    };

    bool EnsureBuffers(const QVImguiDrawData& inDrawData);
    bool Upload(const QVImguiDrawData& inDrawData, float inWidth, float inHeight);
    void Save(SavedState& outState);
    void Restore(SavedState& ioState);
    void SetUp(float inWidth, float inHeight);

    QVRenderContext& mrContext;
    QVGpuPtr<QVGpuBuffer> mpVertexBuffer;
    QVGpuPtr<QVGpuBuffer> mpIndexBuffer;
    uint32_t mVertexCapacity = 0;
    uint32_t mIndexCapacity = 0;
    QVGpuPtr<QVGpuVertexShader> mpVertexShader;
    QVGpuPtr<QVGpuPixelShader> mpPixelShader;
    QVGpuPtr<QVGpuInputLayout> mpInputLayout;
    QVGpuPtr<QVGpuBuffer> mpConstantBuffer;
    QVGpuPtr<QVGpuSamplerState> mpFontSampler;
    QVGpuPtr<QVGpuBlendState> mpBlendState;
    QVGpuPtr<QVGpuRasterizerState> mpRasterizerState;
    QVGpuPtr<QVGpuDepthStencilState> mpDepthStencilState;
};
