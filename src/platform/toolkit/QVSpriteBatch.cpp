/*
 * Collects textured rectangles as four vertices each in a CPU array and sends them to the GPU in
 * one indexed draw per run of sprites that share a texture. Create must succeed first; then
 * sprites go between Begin and End, and Draw ignores them outside that pair. DrawString turns text
 * into Draw calls, and Draw itself calls Flush when the texture changes or the array is full, so
 * sprites reach the GPU in the order they were given. Flush uploads the pending vertices, reads
 * the current viewport for the pixel scale, binds the whole pipeline and draws.
 */
#include "platform/toolkit/QVSpriteBatch.h"

#include "platform/gpu/QVGpuLog.h"
#include "platform/toolkit/QVSpriteFont.h"

#include <algorithm>
#include <cstring>

namespace
{
// Must equal the size of Vertex: eight floats of 4 bytes, for position, texture coordinates and
// colour.
constexpr uint32_t kVertexStride = 32;

// The semantics must agree with the input layout in Create, and the registers with the slots 0
// that Flush binds. The vertex shader maps pixels to clip space and flips y: in a viewport 800
// wide, x = 0, 400 and 800 become -1, 0 and 1, while y = 0 becomes 1, the top edge.
constexpr const char* kShaderSource = R"(
cbuffer SpriteConstants : register(b0)
{
    float4 ViewportScale;   // 2 / width, 2 / height of the viewport
};
Texture2D SpriteTexture : register(t0);
SamplerState SpriteSampler : register(s0);

struct SpriteVertex
{
    float2 Position : POSITION;
    float2 UV : TEXCOORD0;
    float4 Color : COLOR0;
};

struct SpritePixel
{
    float4 Position : SV_Position;
    float2 UV : TEXCOORD0;
    float4 Color : COLOR0;
};

SpritePixel VS_SPRITE(SpriteVertex input)
{
    SpritePixel output;
    output.Position = float4(input.Position.x * ViewportScale.x - 1.0f, 1.0f - input.Position.y * ViewportScale.y,
                             0.0f, 1.0f);
    output.UV = input.UV;
    output.Color = input.Color;
    return output;
}

float4 PS_SPRITE(SpritePixel input) : SV_Target
{
    return SpriteTexture.Sample(SpriteSampler, input.UV) * input.Color;
}
)";
} // namespace

const char* QVSpriteBatch::GetShaderSource()
{
    return kShaderSource;
}

QVSpriteBatch::QVSpriteBatch() = default;

QVSpriteBatch::~QVSpriteBatch() = default;

bool QVSpriteBatch::Create(QVGpuDevice& ioDevice, QVGpuContext& ioContext, const void* inVertexCode,
                           size_t inVertexSize, const void* inPixelCode, size_t inPixelSize)
{
    // Cleared first and set again as the last step, so that a failure at any point leaves the
    // batch not created, and Draw and Flush then do nothing.
    mpContext = nullptr;
    if (QVFailed(ioDevice.CreateVertexShader(inVertexCode, inVertexSize, nullptr,
                                             mpVertexShader.ReleaseAndGetAddressOf())) ||
        QVFailed(ioDevice.CreatePixelShader(inPixelCode, inPixelSize, nullptr, mpPixelShader.ReleaseAndGetAddressOf())))
    {
        QVGpuLog("Sprite batch: its shaders could not be made");
        return false;
    }
    // The offsets follow Vertex: two position floats end at byte 8, two texture coordinates at
    // byte 16, and the four colour floats fill the rest of the 32-byte stride.
    QVGpuInputElementDesc elements[3];
    elements[0].SemanticName = "POSITION";
    elements[0].Format = QV_FORMAT_R32G32_FLOAT;
    elements[1].SemanticName = "TEXCOORD";
    elements[1].Format = QV_FORMAT_R32G32_FLOAT;
    elements[1].AlignedByteOffset = 8;
    elements[2].SemanticName = "COLOR";
    elements[2].Format = QV_FORMAT_R32G32B32A32_FLOAT;
    elements[2].AlignedByteOffset = 16;
    if (QVFailed(ioDevice.CreateInputLayout(elements, 3, inVertexCode, inVertexSize, mpLayout.ReleaseAndGetAddressOf())))
    {
        QVGpuLog("Sprite batch: its input layout could not be made");
        return false;
    }

    // Each flush writes only the sprites it draws (UpdateSubresource with a box): a mapped
    // dynamic buffer would upload all of its 256 KiB for a line of text.
    QVGpuBufferDesc vertexDesc;
    vertexDesc.ByteWidth = QV_MAX_SPRITES * 4 * kVertexStride;
    vertexDesc.BindFlags = QV_BIND_VERTEX_BUFFER;
    // Two triangles per sprite: top left, top right, bottom left and bottom left, top right,
    // bottom right (clockwise on screen).
    std::vector<uint16_t> indices(static_cast<size_t>(QV_MAX_SPRITES) * 6);
    // The pattern is the same for each sprite, so the indices are written once and never change.
    // Sprite 2 starts at vertex 8 and gets 8, 9, 10, 10, 9, 11. The highest index, 2047 * 4 + 3 =
    // 8191, fits 16 bits; raising QV_MAX_SPRITES above 16384 would overflow them.
    for (int32_t i = 0; i < QV_MAX_SPRITES; ++i)
    {
        const uint16_t base = static_cast<uint16_t>(i * 4);
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                  static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1),
                                  static_cast<uint16_t>(base + 3)};
        std::memcpy(&indices[static_cast<size_t>(i) * 6], quad, sizeof(quad));
    }
    QVGpuBufferDesc indexDesc;
    indexDesc.ByteWidth = static_cast<uint32_t>(indices.size() * sizeof(uint16_t));
    indexDesc.BindFlags = QV_BIND_INDEX_BUFFER;
    QVGpuSubresourceData indexData;
    indexData.pSysMem = indices.data();
    QVGpuBufferDesc constantDesc;
    // One float4, the shader's ViewportScale. The zeros are placeholders, since Flush writes the
    // real scale before each draw.
    constantDesc.ByteWidth = 16;
    constantDesc.BindFlags = QV_BIND_CONSTANT_BUFFER;
    const float zero[4] = {};
    QVGpuSubresourceData constantData;
    constantData.pSysMem = zero;
    if (QVFailed(ioDevice.CreateBuffer(&vertexDesc, nullptr, mpVertices.ReleaseAndGetAddressOf(), "Sprite Vertices")) ||
        QVFailed(ioDevice.CreateBuffer(&indexDesc, &indexData, mpIndices.ReleaseAndGetAddressOf(), "Sprite Indices")) ||
        QVFailed(ioDevice.CreateBuffer(&constantDesc, &constantData, mpConstants.ReleaseAndGetAddressOf(),
                                       "Sprite Constants")))
    {
        QVGpuLog("Sprite batch: its buffers could not be made");
        return false;
    }

    // Straight alpha: the colour is multiplied by its alpha here, so textures and vertex colours
    // for the default state must not be premultiplied. At alpha 0.25 the result is a quarter
    // sprite and three quarters background.
    QVGpuBlendDesc blend;
    blend.RenderTarget[0].BlendEnable = true;
    blend.RenderTarget[0].SrcBlend = QV_BLEND_SRC_ALPHA;
    blend.RenderTarget[0].DestBlend = QV_BLEND_INV_SRC_ALPHA;
    blend.RenderTarget[0].SrcBlendAlpha = QV_BLEND_SRC_ALPHA;
    blend.RenderTarget[0].DestBlendAlpha = QV_BLEND_INV_SRC_ALPHA;
    QVGpuSamplerDesc sampler;
    QVGpuDepthStencilDesc depth;
    // Without depth, later sprites simply cover earlier ones.
    depth.DepthEnable = false;
    depth.DepthWriteMask = QV_DEPTH_WRITE_MASK_ZERO;
    QVGpuRasterizerDesc rasterizer;
    // A negative width or height mirrors the rectangle and reverses its winding; with culling on,
    // such sprites could vanish.
    rasterizer.CullMode = QV_CULL_NONE;
    if (QVFailed(ioDevice.CreateBlendState(&blend, mpDefaultBlend.ReleaseAndGetAddressOf())) ||
        QVFailed(ioDevice.CreateSamplerState(&sampler, mpDefaultSampler.ReleaseAndGetAddressOf())) ||
        QVFailed(ioDevice.CreateDepthStencilState(&depth, mpDefaultDepthStencil.ReleaseAndGetAddressOf())) ||
        QVFailed(ioDevice.CreateRasterizerState(&rasterizer, mpDefaultRasterizer.ReleaseAndGetAddressOf())))
    {
        QVGpuLog("Sprite batch: its states could not be made");
        return false;
    }
    // Sized once for a full batch; Draw overwrites the slots by index and never grows the array.
    mVertices.assign(static_cast<size_t>(QV_MAX_SPRITES) * 4, Vertex{});
    mpContext = &ioContext;
    return true;
}

void QVSpriteBatch::Begin(QVGpuBlendState* inBlend, QVGpuSamplerState* inSampler,
                          QVGpuDepthStencilState* inDepthStencil, QVGpuRasterizerState* inRasterizer,
                          SetupCallback inSetup, void* inSetupData)
{
    // The chosen states are held as plain pointers and bound only at a flush, so the caller's
    // states have to outlive the matching End.
    mpBlend = inBlend ? inBlend : mpDefaultBlend.Get();
    mpSampler = inSampler ? inSampler : mpDefaultSampler.Get();
    mpDepthStencil = inDepthStencil ? inDepthStencil : mpDefaultDepthStencil.Get();
    mpRasterizer = inRasterizer ? inRasterizer : mpDefaultRasterizer.Get();
    mSetup = inSetup;
    mpSetupData = inSetupData;
    mpTexture = nullptr;
    // Starts from an empty batch: sprites of an earlier Begin that was not ended are dropped, not
    // drawn.
    mSpriteCount = 0;
    mBounds[0] = mBounds[1] = 0.0f;
    // A right edge below the left one marks the bounds as empty, which Draw and GetBounds test
    // for.
    mBounds[2] = mBounds[3] = -1.0f;
    mBegun = true;
}

// Fills the output in either case, so the values mean something only when the result is true. The
// bounds survive End and last until the next Begin. A sprite of zero width still counts, as its
// right edge equals its left.
bool QVSpriteBatch::GetBounds(float outBounds[4]) const
{
    for (int32_t i = 0; i < 4; ++i)
        outBounds[i] = mBounds[i];
    return mBounds[2] >= mBounds[0];
}

void QVSpriteBatch::Draw(QVGpuShaderResourceView* inTexture, float inLeft, float inTop, float inWidth,
                         float inHeight, float inU0, float inV0, float inU1, float inV1, const float inColor[4])
{
    if (!mBegun || !mpContext || !inTexture)
        return;
    if (inTexture != mpTexture || mSpriteCount == QV_MAX_SPRITES)
    {
        // The flush has to come before the new texture is stored, because Flush draws the pending
        // sprites with mpTexture. On the first sprite after Begin nothing is pending and it
        // returns at once.
        Flush();
        mpTexture = inTexture;
    }
    Vertex* quad = &mVertices[static_cast<size_t>(mSpriteCount) * 4];
    const float right = inLeft + inWidth;
    const float bottom = inTop + inHeight;
    // Taken once, before the bounds change: after a first sprite with its left edge at -50,
    // mBounds[2] is still -1 and no longer below mBounds[0], so a repeated test would wrongly see
    // a second sprite. The inner min and max put the edges in order for negative sizes.
    const bool first = mBounds[2] < mBounds[0];
    mBounds[0] = first ? std::min(inLeft, right) : std::min(mBounds[0], std::min(inLeft, right));
    mBounds[1] = first ? std::min(inTop, bottom) : std::min(mBounds[1], std::min(inTop, bottom));
    mBounds[2] = first ? std::max(inLeft, right) : std::max(mBounds[2], std::max(inLeft, right));
    mBounds[3] = first ? std::max(inTop, bottom) : std::max(mBounds[3], std::max(inTop, bottom));
    // The corner order (top left, top right, bottom left, bottom right) is what the index pattern
    // from Create relies on.
    quad[0] = Vertex{inLeft, inTop, inU0, inV0, {inColor[0], inColor[1], inColor[2], inColor[3]}};
    quad[1] = Vertex{right, inTop, inU1, inV0, {inColor[0], inColor[1], inColor[2], inColor[3]}};
    quad[2] = Vertex{inLeft, bottom, inU0, inV1, {inColor[0], inColor[1], inColor[2], inColor[3]}};
    quad[3] = Vertex{right, bottom, inU1, inV1, {inColor[0], inColor[1], inColor[2], inColor[3]}};
    ++mSpriteCount;
}

void QVSpriteBatch::DrawString(const QVSpriteFont& inFont, QVGpuShaderResourceView* inAtlas, const char16_t* inText,
                               int32_t inLength, float inX, float inY, const float inColor[4])
{
    if (!inAtlas || inFont.mAtlasWidth <= 0 || inFont.mAtlasHeight <= 0)
        return;
    // Glyph rectangles are stored in texels, Draw wants 0 to 1: a left edge of 128 in an atlas 512
    // wide becomes 0.25.
    const float uScale = 1.0f / static_cast<float>(inFont.mAtlasWidth);
    const float vScale = 1.0f / static_cast<float>(inFont.mAtlasHeight);
    float penX = inX;
    float penY = inY;
    for (int32_t i = 0; i < inLength; ++i)
    {
        const char16_t character = inText[i];
        if (character == u'\n')
        {
            penX = inX;
            penY += inFont.mLineSpacing;
            continue;
        }
        if (character == u'\r')
            continue;
        const QVSpriteFont::Glyph* glyph = inFont.FindGlyph(character);
        // Neither the character nor a default glyph was found: nothing is drawn and the pen stays
        // where it is.
        if (!glyph)
            continue;
        const float width = static_cast<float>(glyph->mRight - glyph->mLeft);
        const float height = static_cast<float>(glyph->mBottom - glyph->mTop);
        // Blank glyphs such as the space need no sprite, but the pen still moves past them below.
        if (width > 0 && height > 0)
            Draw(inAtlas, penX + glyph->mXOffset, penY + glyph->mYOffset, width, height, glyph->mLeft * uScale,
                 glyph->mTop * vScale, glyph->mRight * uScale, glyph->mBottom * vScale, inColor);
        // The three parts add up to the glyph's whole advance, matching how the rasteriser splits
        // it: offset 1, width 7 and remainder 1 move the pen 9 pixels.
        penX += glyph->mXOffset + width + glyph->mXAdvance;
    }
}

void QVSpriteBatch::End()
{
    // Must run while mpTexture is still set, otherwise the pending sprites would be discarded
    // instead of drawn.
    Flush();
    mBegun = false;
    mpTexture = nullptr;
}

void QVSpriteBatch::Flush()
{
    if (mSpriteCount == 0 || !mpContext || !mpTexture)
    {
        mSpriteCount = 0;
        return;
    }
    QVGpuContext& context = *mpContext;
    QVGpuBox written;
    // For a buffer the box is measured in bytes: 10 sprites write 10 * 4 * 32 = 1280 of them, from
    // the start of the buffer.
    written.right = static_cast<uint32_t>(mSpriteCount) * 4 * kVertexStride;
    context.UpdateSubresource(mpVertices.Get(), 0, &written, mVertices.data(), 0, 0);

    uint32_t viewportCount = 1;
    QVGpuViewport viewport;
    // The viewport is read at the flush, not at Begin or Draw, so changing it in between also
    // moves sprites that are still pending.
    context.RSGetViewports(&viewportCount, &viewport);
    // A width or height of zero gives a scale of 0 instead of a division by zero. A viewport 1280
    // wide gives 0.0015625, which takes x = 640 to the centre.
    const float scale[4] = {viewport.Width > 0 ? 2.0f / viewport.Width : 0.0f,
                            viewport.Height > 0 ? 2.0f / viewport.Height : 0.0f, 0.0f, 0.0f};
    context.UpdateSubresource(mpConstants.Get(), 0, nullptr, scale, 0, 0);

    QVGpuBuffer* vertexBuffer = mpVertices.Get();
    const uint32_t stride = kVertexStride;
    const uint32_t offset = 0;
    context.IASetInputLayout(mpLayout.Get());
    context.IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
    context.IASetIndexBuffer(mpIndices.Get(), QV_FORMAT_R16_UINT, 0);
    context.IASetPrimitiveTopology(QV_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context.VSSetShader(mpVertexShader.Get());
    context.PSSetShader(mpPixelShader.Get());
    // A geometry shader left bound by the caller would otherwise process the sprites' triangles.
    context.GSSetShader(nullptr);
    QVGpuBuffer* constants = mpConstants.Get();
    context.VSSetConstantBuffers(0, 1, &constants);
    context.PSSetShaderResources(0, 1, &mpTexture);
    context.PSSetSamplers(0, 1, &mpSampler);
    const float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context.OMSetBlendState(mpBlend, blendFactor, 0xFFFFFFFFu);
    context.OMSetDepthStencilState(mpDepthStencil, 0);
    context.RSSetState(mpRasterizer);
    // Called after the batch's own states are bound, so that what the callback sets is still in
    // force at the draw. It runs once per flush and may therefore run several times between Begin
    // and End.
    if (mSetup)
        mSetup(mpSetupData);
    // Six indices per sprite, from index and vertex 0, since each flush writes its vertices at the
    // start of the buffer.
    context.DrawIndexed(static_cast<uint32_t>(mSpriteCount) * 6, 0, 0);
    ++mFlushCount;
    mSpriteCount = 0;
}

QVGpuPtr<QVGpuShaderResourceView> QVSpriteBatch::CreateAtlas(QVGpuDevice& ioDevice, const QVSpriteFont& inFont)
{
    QVGpuPtr<QVGpuShaderResourceView> view;
    const size_t texels = static_cast<size_t>(inFont.mAtlasWidth) * static_cast<size_t>(inFont.mAtlasHeight);
    // The sizes are tested for zero and below before the texel count is used, and an atlas with
    // fewer bytes than its size promises is refused, as the loop below would read past its end.
    if (inFont.mAtlasWidth <= 0 || inFont.mAtlasHeight <= 0 || inFont.mAtlas.size() < texels)
        return view;
    // Filling with 255 makes each texel white and opaque; the loop then replaces just the alpha
    // with the coverage, so the vertex colour alone decides the text's colour.
    std::vector<uint8_t> rgba(texels * 4, 255);
    for (size_t i = 0; i < texels; ++i)
        rgba[i * 4 + 3] = inFont.mAtlas[i];
    QVGpuTexture2DDesc desc;
    desc.Width = static_cast<uint32_t>(inFont.mAtlasWidth);
    desc.Height = static_cast<uint32_t>(inFont.mAtlasHeight);
    desc.Format = QV_FORMAT_R8G8B8A8_UNORM;
    desc.BindFlags = QV_BIND_SHADER_RESOURCE;
    QVGpuSubresourceData data;
    data.pSysMem = rgba.data();
    // Rows are tightly packed at 4 bytes a texel: 2048 bytes for an atlas 512 wide.
    data.SysMemPitch = desc.Width * 4;
    QVGpuPtr<QVGpuTexture2D> texture;
    if (QVFailed(ioDevice.CreateTexture2D(&desc, &data, texture.ReleaseAndGetAddressOf(), "Sprite Font Atlas")) ||
        QVFailed(ioDevice.CreateShaderResourceView(texture.Get(), nullptr, view.ReleaseAndGetAddressOf())))
        view = nullptr;
    return view;
}
