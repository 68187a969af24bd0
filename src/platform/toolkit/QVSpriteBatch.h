#pragma once

#include "platform/gpu/QVGpuBuffer.h"
#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuDevice.h"
#include "platform/gpu/QVGpuInputLayout.h"
#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuShader.h"
#include "platform/gpu/QVGpuStates.h"
#include "platform/gpu/QVGpuView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class QVSpriteFont;

// Draws textured rectangles given in pixels (y growing downwards) in the current viewport, in
// batches: sprites of one texture go to the GPU in one draw, at most QV_MAX_SPRITES at a time.
// Text is drawn as one sprite per glyph from a sprite font's atlas.
//
// Its shaders are HLSL of its own (GetShaderSource, entry points "VS_SPRITE" and "PS_SPRITE"),
// compiled by the caller and handed to Create. Begin takes the states to draw with; End (or a
// texture change, or a full batch) binds the layout, buffers, shaders, texture, sampler and
// states, then calls the set-up callback (the caller's clip rectangle, for one) and draws. End
// restores nothing: the caller binds its own pipeline again afterwards.
//
// All storage is made at Create: drawing allocates nothing. GL thread only.
class QVSpriteBatch
{
public:
    static constexpr int32_t QV_MAX_SPRITES = 2048;

    using SetupCallback = void (*)(void* inData);

    // The shaders' source: one constant buffer (b0) with the viewport's reciprocal size, one
    // texture and sampler (t0, s0); the vertex colour multiplies the texel.
    static const char* GetShaderSource();

    QVSpriteBatch();
    ~QVSpriteBatch();
    QVSpriteBatch(const QVSpriteBatch&) = delete;
    QVSpriteBatch& operator=(const QVSpriteBatch&) = delete;

    // Makes the shaders from the compiled programs, the input layout, the buffers and the
    // default states; false when any of them fails (the batch then draws nothing).
    bool Create(QVGpuDevice& ioDevice, QVGpuContext& ioContext, const void* inVertexCode, size_t inVertexSize,
                const void* inPixelCode, size_t inPixelSize);
    bool IsCreated() const { return mpContext != nullptr; }

    // Null states take the defaults: straight alpha blending, linear clamp sampling, no depth
    // test, no culling. The callback, when given, runs after the states are bound, before each
    // draw of this batch.
    void Begin(QVGpuBlendState* inBlend, QVGpuSamplerState* inSampler, QVGpuDepthStencilState* inDepthStencil,
               QVGpuRasterizerState* inRasterizer, SetupCallback inSetup = nullptr, void* inSetupData = nullptr);
    // One rectangle: left, top, width and height in pixels; the texture's part in texture
    // coordinates (0 to 1); the colour (red, green, blue, alpha) multiplies the texels.
    void Draw(QVGpuShaderResourceView* inTexture, float inLeft, float inTop, float inWidth, float inHeight, float inU0,
              float inV0, float inU1, float inV1, const float inColor[4]);
    // The text with the font's atlas, its first line's top left at (x, y): each glyph's bitmap
    // at the pen plus its offsets, the pen moved by the glyph's whole cell; "\n" starts a line
    // one line spacing lower, "\r" is skipped, a character the font lacks is its default
    // character or nothing.
    void DrawString(const QVSpriteFont& inFont, QVGpuShaderResourceView* inAtlas, const char16_t* inText,
                    int32_t inLength, float inX, float inY, const float inColor[4]);
    // Draws what is left; the batch is closed.
    void End();

    // Draws sent to the GPU since Create (tests and statistics).
    uint64_t GetFlushCount() const { return mFlushCount; }
    bool IsBegun() const { return mBegun; }
    // The rectangle around every sprite given since Begin, drawn or not yet (left, top, right,
    // bottom in pixels, y down); false when there is none.
    bool GetBounds(float outBounds[4]) const;

    // A sprite font's atlas as a texture for DrawString: white texels whose alpha is the
    // glyph coverage (straight alpha). Null on failure.
    static QVGpuPtr<QVGpuShaderResourceView> CreateAtlas(QVGpuDevice& ioDevice, const QVSpriteFont& inFont);

private:
    struct Vertex
    {
        float mX, mY, mU, mV;
        float mColor[4];
    };

    void Flush();

    QVGpuContext* mpContext = nullptr;
    QVGpuPtr<QVGpuVertexShader> mpVertexShader;
    QVGpuPtr<QVGpuPixelShader> mpPixelShader;
    QVGpuPtr<QVGpuInputLayout> mpLayout;
    QVGpuPtr<QVGpuBuffer> mpVertices;
    QVGpuPtr<QVGpuBuffer> mpIndices;
    QVGpuPtr<QVGpuBuffer> mpConstants;
    QVGpuPtr<QVGpuBlendState> mpDefaultBlend;
    QVGpuPtr<QVGpuSamplerState> mpDefaultSampler;
    QVGpuPtr<QVGpuDepthStencilState> mpDefaultDepthStencil;
    QVGpuPtr<QVGpuRasterizerState> mpDefaultRasterizer;

    // What Begin was given (plain pointers: the caller keeps them alive until End).
    QVGpuBlendState* mpBlend = nullptr;
    QVGpuSamplerState* mpSampler = nullptr;
    QVGpuDepthStencilState* mpDepthStencil = nullptr;
    QVGpuRasterizerState* mpRasterizer = nullptr;
    SetupCallback mSetup = nullptr;
    void* mpSetupData = nullptr;
    bool mBegun = false;

    QVGpuShaderResourceView* mpTexture = nullptr;
    std::vector<Vertex> mVertices;
    int32_t mSpriteCount = 0;
    // Left, top, right, bottom of the sprites since Begin; right below left when none.
    float mBounds[4] = {0.0f, 0.0f, -1.0f, -1.0f};
    uint64_t mFlushCount = 0;
};
