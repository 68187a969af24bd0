/*
 * Turns a copied frame of debug interface drawing into indexed draw calls on the render context's
 * device. RenderDrawData drives the frame: it makes missing device objects, sizes the buffers,
 * uploads the lists end to end, saves the pipeline, binds its own, draws each command and
 * restores. The steps depend on that order, because Upload trusts the capacities EnsureBuffers has
 * set and the draw loop walks the lists in the order Upload packed them. CreateFontTexture is a
 * separate entry that files the atlas in the render context, where the draw loop finds it again by
 * identifier. The rasterizer state doubles as the mark that the set of device objects is complete.
 */
#include "debugui/QVImguiRenderer.h"

#include "platform/gpu/QVGpuDevice.h"
#include "render/context/QVRenderContext.h"
#include "render/debuginterface/QVImguiDrawData.h"
#include "render/debuginterface/QVImguiFontData.h"
#include "render/renderer/QVRenderer.h"
#include "render/shaders/QVShaderCompiler.h"
#include "render/textures/QVTexture.h"
#include "runtime/core/QVShaderBlob.h"

#include <cmath>
#include <cstring>

namespace
{
// Used both as the stride bound in SetUp and as the copy size in Upload, so the two cannot drift
// apart.
constexpr uint32_t kVertexBytes = sizeof(QVImguiVertex);
// Room added on top of a frame's need whenever a buffer is made, so that small growth from frame
// to frame does not make a new one each time.
constexpr uint32_t kSpareVertices = 5000;
constexpr uint32_t kSpareIndices = 10000;

// Compiles one entry point of the interface's shader file. The blob is the only sign of success:
// it stays null without a compiler instance, and callers must test it before reading its code.
QVSmartReference<QVShaderBlob> CompileEntry(const char* inEntry, const char* inModel)
{
    QVSmartReference<QVShaderBlob> blob;
    if (QVShaderCompiler* compiler = QVShaderCompiler::GetInstance())
        compiler->GetShader("QVImgui.fx", inEntry, inModel, {}, blob);
    return blob;
}
} // namespace

// Only keeps the reference, so the renderer can be made before there is a device. The context must
// outlive it, since every later call goes through it.
QVImguiRenderer::QVImguiRenderer(QVRenderContext& ioContext) : mrContext(ioContext) {}

QVImguiRenderer::~QVImguiRenderer()
{
    InvalidateDeviceObjects();
}

std::unique_ptr<QVDebugInterfaceRenderer> QVImguiRenderer::Make(QVRenderContext& ioContext)
{
    return std::make_unique<QVImguiRenderer>(ioContext);
}

// Makes the objects one by one and stops at the first failure. What was already made stays in its
// members, but HasDeviceObjects remains false, so the next call starts over and replaces each of
// them.
bool QVImguiRenderer::CreateDeviceObjects()
{
    QVGpuDevice* device = mrContext.GetRenderer() ? mrContext.GetRenderer()->GetDevice() : nullptr;
    if (!device)
        return false;
    // RenderDrawData calls this only while the set is incomplete, so a font sampler that
    // CreateFontTexture made before the first frame is not dropped here.
    if (HasDeviceObjects())
        InvalidateDeviceObjects();

    // The vertex code has to stay alive past the shader's creation, because the input layout below
    // is matched against it.
    const QVSmartReference<QVShaderBlob> vertexCode = CompileEntry("mainVS", "vs_4_0");
    if (!vertexCode || device->CreateVertexShader(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(), nullptr,
                                                  mpVertexShader.ReleaseAndGetAddressOf()) != QV_S_OK)
        return false;
    // The offsets must follow the layout of QVImguiVertex: two floats of position at 0, two floats
    // of texture coordinate at 8, four colour bytes at 16. A change to that struct needs a change
    // here and in the shader's inputs.
    const QVGpuInputElementDesc elements[3] = {
        {"POSITION", 0, QV_FORMAT_R32G32_FLOAT, 0, 0, 0, 0},
        {"TEXCOORD", 0, QV_FORMAT_R32G32_FLOAT, 0, 8, 0, 0},
        {"COLOR", 0, QV_FORMAT_R8G8B8A8_UNORM, 0, 16, 0, 0},
    };
    if (device->CreateInputLayout(elements, 3, vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(),
                                  mpInputLayout.ReleaseAndGetAddressOf()) != QV_S_OK)
        return false;
    QVGpuBufferDesc constants;
    // Exactly one 4x4 float matrix, 16 * 4 bytes: the projection that Upload copies in whole.
    constants.ByteWidth = 64;
    constants.Usage = QV_USAGE_DYNAMIC;
    constants.BindFlags = QV_BIND_CONSTANT_BUFFER;
    constants.CPUAccessFlags = QV_CPU_ACCESS_WRITE;
    if (device->CreateBuffer(&constants, nullptr, mpConstantBuffer.ReleaseAndGetAddressOf()) != QV_S_OK)
        return false;
    const QVSmartReference<QVShaderBlob> pixelCode = CompileEntry("mainPS", "ps_4_0");
    if (!pixelCode || device->CreatePixelShader(pixelCode->GetBufferPointer(), pixelCode->GetBufferSize(), nullptr,
                                                mpPixelShader.ReleaseAndGetAddressOf()) != QV_S_OK)
        return false;

    QVGpuBlendDesc blend;
    QVGpuRenderTargetBlendDesc& target = blend.RenderTarget[0];
    // Colour is blended as source * a + target * (1 - a). Alpha ignores what the target holds and
    // becomes a * (1 - a), so a source alpha of 0.5 writes 0.25.
    target.BlendEnable = true;
    target.SrcBlend = QV_BLEND_SRC_ALPHA;
    target.DestBlend = QV_BLEND_INV_SRC_ALPHA;
    target.BlendOp = QV_BLEND_OP_ADD;
    target.SrcBlendAlpha = QV_BLEND_INV_SRC_ALPHA;
    target.DestBlendAlpha = QV_BLEND_ZERO;
    target.BlendOpAlpha = QV_BLEND_OP_ADD;
    target.RenderTargetWriteMask = QV_COLOR_WRITE_ENABLE_ALL;
    if (device->CreateBlendState(&blend, mpBlendState.ReleaseAndGetAddressOf()) != QV_S_OK)
        return false;
    QVGpuDepthStencilDesc depth;
    // With the depth test off, the interface covers the scene and later commands cover earlier
    // ones, so the draw order alone decides what is on top.
    depth.DepthEnable = false;
    depth.DepthWriteMask = QV_DEPTH_WRITE_MASK_ALL;
    depth.DepthFunc = QV_COMPARISON_ALWAYS;
    depth.StencilEnable = false;
    if (device->CreateDepthStencilState(&depth, mpDepthStencilState.ReleaseAndGetAddressOf()) != QV_S_OK)
        return false;
    QVGpuRasterizerDesc rasterizer;
    rasterizer.FillMode = QV_FILL_SOLID;
    // No culling, so triangles show whichever way they are wound.
    rasterizer.CullMode = QV_CULL_NONE;
    // Needed for the clip rectangles: without it the scissor set before each draw would have no
    // effect.
    rasterizer.ScissorEnable = true;
    rasterizer.DepthClipEnable = true;
    // Made last: its existence says that everything else exists.
    return device->CreateRasterizerState(&rasterizer, mpRasterizerState.ReleaseAndGetAddressOf()) == QV_S_OK;
}

// Drops the whole set. Clearing the rasterizer state makes HasDeviceObjects false, so the next
// frame drawn builds everything again. The atlas texture filed in the render context is not
// touched.
void QVImguiRenderer::InvalidateDeviceObjects()
{
    mpFontSampler.Reset();
    mpIndexBuffer.Reset();
    mpVertexBuffer.Reset();
    mIndexCapacity = 0;
    mVertexCapacity = 0;
    mpBlendState.Reset();
    mpDepthStencilState.Reset();
    mpRasterizerState.Reset();
    mpPixelShader.Reset();
    mpConstantBuffer.Reset();
    mpInputLayout.Reset();
    mpVertexShader.Reset();
}

// Uploads the atlas and files it for the draw loop. Any failure before the filing returns early
// and leaves the render context's texture map as it was.
void QVImguiRenderer::CreateFontTexture(const QVImguiFontData& inFont)
{
    QVGpuDevice* device = mrContext.GetRenderer() ? mrContext.GetRenderer()->GetDevice() : nullptr;
    // An atlas whose pixels do not fill its size is no atlas.
    const size_t bytes = static_cast<size_t>(inFont.mWidth > 0 ? inFont.mWidth : 0) *
                         static_cast<size_t>(inFont.mHeight > 0 ? inFont.mHeight : 0) * 4;
    // Four bytes per pixel: a 512 by 64 atlas needs 131072 bytes. A negative side counts as 0 and
    // ends here too.
    if (!device || bytes == 0 || inFont.mPixels.size() < bytes)
        return;
    QVGpuTexture2DDesc desc;
    desc.Width = static_cast<uint32_t>(inFont.mWidth);
    desc.Height = static_cast<uint32_t>(inFont.mHeight);
    desc.MipLevels = 1;
    desc.Format = QV_FORMAT_R8G8B8A8_UNORM;
    desc.Usage = QV_USAGE_DEFAULT;
    desc.BindFlags = QV_BIND_SHADER_RESOURCE;
    QVGpuSubresourceData data;
    data.pSysMem = inFont.mPixels.data();
    // The rows are tightly packed, with no padding between them.
    data.SysMemPitch = desc.Width * 4;
    QVGpuPtr<QVGpuTexture2D> texture;
    if (device->CreateTexture2D(&desc, &data, texture.ReleaseAndGetAddressOf()) != QV_S_OK)
        return;
    QVGpuViewDesc view;
    view.Format = QV_FORMAT_R8G8B8A8_UNORM;
    view.ViewDimension = QV_SRV_DIMENSION_TEXTURE2D;
    view.MipLevels = 1;
    QVGpuPtr<QVGpuShaderResourceView> resourceView;
    if (device->CreateShaderResourceView(texture.Get(), &view, resourceView.ReleaseAndGetAddressOf()) != QV_S_OK)
        return;
    QVSmartReference<QVTexture> filed(new QVTexture());
    filed->SetShaderResourceView(resourceView.Get());
    filed->SetSize(QVVector(static_cast<float>(desc.Width), static_cast<float>(desc.Height), 0.0f));
    // Commands carry this same identifier in mTextureID, which is how RenderDrawData gets from a
    // command to the atlas.
    mrContext.SetTextureByID(inFont.mTextureID, filed.Get());

    QVGpuSamplerDesc sampler;
    sampler.Filter = QV_FILTER_MIN_MAG_MIP_LINEAR;
    sampler.AddressU = QV_TEXTURE_ADDRESS_WRAP;
    sampler.AddressV = QV_TEXTURE_ADDRESS_WRAP;
    sampler.AddressW = QV_TEXTURE_ADDRESS_WRAP;
    sampler.MipLODBias = 0.0f;
    sampler.ComparisonFunc = QV_COMPARISON_ALWAYS;
    sampler.MinLOD = 0.0f;
    // The atlas has a single mip level, so the level of detail is held at 0.
    sampler.MaxLOD = 0.0f;
    device->CreateSamplerState(&sampler, mpFontSampler.ReleaseAndGetAddressOf());
}

// Makes or enlarges the two dynamic buffers. The caller must have checked that there is a renderer
// with a device. A first frame of 1000 vertices gets room for 6000; a later one of 6001 replaces
// that with 11001, while 6000 still fits.
bool QVImguiRenderer::EnsureBuffers(const QVImguiDrawData& inDrawData)
{
    QVGpuDevice* device = mrContext.GetRenderer()->GetDevice();
    // A negative total counts as 0, which still yields a buffer of the spare size.
    const auto vertices = static_cast<uint32_t>(inDrawData.mTotalVertexCount > 0 ? inDrawData.mTotalVertexCount : 0);
    const auto indices = static_cast<uint32_t>(inDrawData.mTotalIndexCount > 0 ? inDrawData.mTotalIndexCount : 0);
    if (!mpVertexBuffer || mVertexCapacity < vertices)
    {
        mpVertexBuffer.Reset();
        // Zeroed before the attempt, so a failed creation never leaves a capacity without a buffer
        // behind it.
        mVertexCapacity = 0;
        QVGpuBufferDesc desc;
        desc.ByteWidth = (vertices + kSpareVertices) * kVertexBytes;
        desc.Usage = QV_USAGE_DYNAMIC;
        desc.BindFlags = QV_BIND_VERTEX_BUFFER;
        desc.CPUAccessFlags = QV_CPU_ACCESS_WRITE;
        if (device->CreateBuffer(&desc, nullptr, mpVertexBuffer.ReleaseAndGetAddressOf()) != QV_S_OK)
            return false;
        mVertexCapacity = vertices + kSpareVertices;
    }
    if (!mpIndexBuffer || mIndexCapacity < indices)
    {
        mpIndexBuffer.Reset();
        mIndexCapacity = 0;
        QVGpuBufferDesc desc;
        desc.ByteWidth = (indices + kSpareIndices) * static_cast<uint32_t>(sizeof(uint16_t));
        desc.Usage = QV_USAGE_DYNAMIC;
        desc.BindFlags = QV_BIND_INDEX_BUFFER;
        desc.CPUAccessFlags = QV_CPU_ACCESS_WRITE;
        if (device->CreateBuffer(&desc, nullptr, mpIndexBuffer.ReleaseAndGetAddressOf()) != QV_S_OK)
            return false;
        mIndexCapacity = indices + kSpareIndices;
    }
    return true;
}

// Streams the frame's vertices, indices and projection. It changes no bindings, so the caller may
// give up on false without restoring anything.
bool QVImguiRenderer::Upload(const QVImguiDrawData& inDrawData, float inWidth, float inHeight)
{
    QVGpuContext* context = mrContext.GetRenderer()->GetContext();
    QVGpuMappedSubresource vertices;
    QVGpuMappedSubresource indices;
    // Discarding gives up the old contents, so the whole frame is written anew each time.
    if (context->Map(mpVertexBuffer.Get(), 0, QV_MAP_WRITE_DISCARD, 0, &vertices) != QV_S_OK)
        return false;
    if (context->Map(mpIndexBuffer.Get(), 0, QV_MAP_WRITE_DISCARD, 0, &indices) != QV_S_OK)
    {
        // The first buffer is already mapped at this point and must not stay so when the second
        // fails.
        context->Unmap(mpVertexBuffer.Get(), 0);
        return false;
    }
    // The lists are copied one after the other; the counts they carry are what is written, so a
    // copy whose totals undercount its lists never writes past the buffers.
    auto* vertexOut = static_cast<QVImguiVertex*>(vertices.pData);
    auto* indexOut = static_cast<uint16_t*>(indices.pData);
    size_t vertexCount = 0;
    size_t indexCount = 0;
    for (const QVImguiDrawList& list : inDrawData.mLists)
    {
        // Tested per list before copying: the first list that does not fit ends the copy, and no
        // list is written in part.
        if (vertexCount + list.mVertices.size() > mVertexCapacity || indexCount + list.mIndices.size() > mIndexCapacity)
            break;
        if (!list.mVertices.empty())
            std::memcpy(vertexOut + vertexCount, list.mVertices.data(), list.mVertices.size() * kVertexBytes);
        if (!list.mIndices.empty())
            std::memcpy(indexOut + indexCount, list.mIndices.data(), list.mIndices.size() * sizeof(uint16_t));
        // The next list starts right behind this one. RenderDrawData advances its offsets by the
        // same sizes, and the two must stay in step.
        vertexCount += list.mVertices.size();
        indexCount += list.mIndices.size();
    }
    context->Unmap(mpVertexBuffer.Get(), 0);
    context->Unmap(mpIndexBuffer.Get(), 0);

    QVGpuMappedSubresource constants;
    if (context->Map(mpConstantBuffer.Get(), 0, QV_MAP_WRITE_DISCARD, 0, &constants) != QV_S_OK)
        return false;
    // The orthographic projection of the pixels: left 0, right width, top 0, bottom height.
    const float projection[4][4] = {
        {2.0f / inWidth, 0.0f, 0.0f, 0.0f},
        {0.0f, -2.0f / inHeight, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.5f, 0.0f},
        {-1.0f, 1.0f, 0.5f, 1.0f},
    };
    // Laid out with the translation in the last row. At a width of 1920, x = 0 gives -1, 960 gives
    // 0 and 1920 gives 1; y runs the other way, with 0 at the top giving 1.
    std::memcpy(constants.pData, projection, sizeof(projection));
    context->Unmap(mpConstantBuffer.Get(), 0);
    return true;
}

// Reads back what SetUp and the draw loop overwrite, and only slot 0 of the slotted bindings, as
// the pass uses no other. A new binding in the pass needs a matching line here and in Restore.
void QVImguiRenderer::Save(SavedState& outState)
{
    QVGpuContext* context = mrContext.GetRenderer()->GetContext();
    // The count goes in as 16, the size of the array, and Restore uses the value it holds after
    // the call.
    context->RSGetScissorRects(&outState.scissorCount, outState.scissors);
    context->RSGetViewports(&outState.viewportCount, outState.viewports);
    context->RSGetState(outState.rasterizer.ReleaseAndGetAddressOf());
    context->OMGetBlendState(outState.blend.ReleaseAndGetAddressOf(), outState.blendFactor, &outState.sampleMask);
    context->OMGetDepthStencilState(outState.depthStencil.ReleaseAndGetAddressOf(), &outState.stencilRef);
    context->PSGetShaderResources(0, 1, outState.texture.ReleaseAndGetAddressOf());
    context->PSGetSamplers(0, 1, outState.sampler.ReleaseAndGetAddressOf());
    context->PSGetShader(outState.pixelShader.ReleaseAndGetAddressOf());
    context->VSGetShader(outState.vertexShader.ReleaseAndGetAddressOf());
    context->VSGetConstantBuffers(0, 1, outState.constantBuffer.ReleaseAndGetAddressOf());
    context->IAGetPrimitiveTopology(&outState.topology);
    context->IAGetIndexBuffer(outState.indexBuffer.ReleaseAndGetAddressOf(), &outState.indexFormat,
                              &outState.indexOffset);
    context->IAGetVertexBuffers(0, 1, outState.vertexBuffer.ReleaseAndGetAddressOf(), &outState.vertexStride,
                                &outState.vertexOffset);
    context->IAGetInputLayout(outState.layout.ReleaseAndGetAddressOf());
}

// Puts back what Save stored. A binding that was empty is set to null again, so nothing of the
// interface stays bound in its place.
void QVImguiRenderer::Restore(SavedState& ioState)
{
    QVGpuContext* context = mrContext.GetRenderer()->GetContext();
    context->RSSetScissorRects(ioState.scissorCount, ioState.scissors);
    context->RSSetViewports(ioState.viewportCount, ioState.viewports);
    context->RSSetState(ioState.rasterizer.Get());
    context->OMSetBlendState(ioState.blend.Get(), ioState.blendFactor, ioState.sampleMask);
    context->OMSetDepthStencilState(ioState.depthStencil.Get(), ioState.stencilRef);
    // The slot setters take an array of pointers, so each single object needs a local whose
    // address can be passed.
    QVGpuShaderResourceView* texture = ioState.texture.Get();
    context->PSSetShaderResources(0, 1, &texture);
    QVGpuSamplerState* sampler = ioState.sampler.Get();
    context->PSSetSamplers(0, 1, &sampler);
    context->PSSetShader(ioState.pixelShader.Get());
    context->VSSetShader(ioState.vertexShader.Get());
    QVGpuBuffer* constants = ioState.constantBuffer.Get();
    context->VSSetConstantBuffers(0, 1, &constants);
    context->IASetPrimitiveTopology(ioState.topology);
    context->IASetIndexBuffer(ioState.indexBuffer.Get(), ioState.indexFormat, ioState.indexOffset);
    QVGpuBuffer* vertices = ioState.vertexBuffer.Get();
    context->IASetVertexBuffers(0, 1, &vertices, &ioState.vertexStride, &ioState.vertexOffset);
    context->IASetInputLayout(ioState.layout.Get());
}

// Binds everything that is constant over the frame. The texture and the scissor rectangle are left
// to the draw loop because they change with each command.
void QVImguiRenderer::SetUp(float inWidth, float inHeight)
{
    QVGpuContext* context = mrContext.GetRenderer()->GetContext();
    QVGpuViewport viewport;
    viewport.Width = inWidth;
    viewport.Height = inHeight;
    context->RSSetViewports(1, &viewport);
    context->IASetInputLayout(mpInputLayout.Get());
    QVGpuBuffer* vertices = mpVertexBuffer.Get();
    const uint32_t stride = kVertexBytes;
    const uint32_t offset = 0;
    context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    // The 16-bit format matches the uint16_t indices copied by Upload.
    context->IASetIndexBuffer(mpIndexBuffer.Get(), QV_FORMAT_R16_UINT, 0);
    context->IASetPrimitiveTopology(QV_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(mpVertexShader.Get());
    QVGpuBuffer* constants = mpConstantBuffer.Get();
    context->VSSetConstantBuffers(0, 1, &constants);
    context->PSSetShader(mpPixelShader.Get());
    QVGpuSamplerState* sampler = mpFontSampler.Get();
    context->PSSetSamplers(0, 1, &sampler);
    // Neither blend equation reads the factor, so zeros do; the mask beside it lets all samples
    // through.
    const float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->OMSetBlendState(mpBlendState.Get(), factor, 0xFFFFFFFFu);
    context->OMSetDepthStencilState(mpDepthStencilState.Get(), 0);
    context->RSSetState(mpRasterizerState.Get());
}

// Draws one frame. Everything that can fail comes before Save, so each early return leaves the
// caller's pipeline bindings untouched.
void QVImguiRenderer::RenderDrawData(const QVImguiDrawData& inDrawData)
{
    QVRenderer* renderer = mrContext.GetRenderer();
    if (!renderer || !renderer->HasDevice() || !inDrawData.mValid)
        return;
    if (!HasDeviceObjects() && !CreateDeviceObjects())
        return;
    const QVVector resolution = mrContext.GetResolution();
    // A resolution under one pixel has nothing to show, and stopping here also keeps Upload from
    // dividing by zero.
    if (resolution.x < 1.0f || resolution.y < 1.0f || inDrawData.mLists.empty())
        return;
    if (!EnsureBuffers(inDrawData) || !Upload(inDrawData, resolution.x, resolution.y))
        return;

    SavedState saved;
    Save(saved);
    SetUp(resolution.x, resolution.y);
    QVGpuContext* context = renderer->GetContext();
    int32_t vertexOffset = 0;
    uint32_t indexOffset = 0;
    for (const QVImguiDrawList& list : inDrawData.mLists)
    {
        for (const QVImguiCommand& command : list.mCommands)
        {
            // A command reaching past its list's indices draws nothing.
            if (static_cast<size_t>(command.mIndexOffset) + command.mElementCount <= list.mIndices.size())
            {
                // Identifier 0 means no texture. That and an unknown identifier both bind a null
                // view, so a command never draws with the texture of the one before.
                QVTexture* texture = command.mTextureID != 0 ? mrContext.FindTextureByID(QVID(command.mTextureID)) : nullptr;
                QVGpuShaderResourceView* view = texture ? texture->GetShaderResourceView() : nullptr;
                context->PSSetShaderResources(0, 1, &view);
                QVGpuRect scissor;
                // The casts cut off the fraction: an edge at 10.7 becomes 10.
                scissor.left = static_cast<int32_t>(command.mClipRect[0]);
                scissor.top = static_cast<int32_t>(command.mClipRect[1]);
                scissor.right = static_cast<int32_t>(command.mClipRect[2]);
                scissor.bottom = static_cast<int32_t>(command.mClipRect[3]);
                context->RSSetScissorRects(1, &scissor);
                // Indices count from the start of their own list, so the vertices of the lists
                // before are added as a base. After a first list of 100 vertices and 150 indices,
                // a command with index offset 6 and vertex offset 0 starts at index 156 and adds
                // 100 to each index.
                context->DrawIndexed(command.mElementCount, indexOffset + command.mIndexOffset,
                                     vertexOffset + static_cast<int32_t>(command.mVertexOffset));
            }
        }
        // Advanced once per list, after all its commands, since the commands' own offsets are
        // relative to the list.
        indexOffset += static_cast<uint32_t>(list.mIndices.size());
        vertexOffset += static_cast<int32_t>(list.mVertices.size());
    }
    Restore(saved);
}
