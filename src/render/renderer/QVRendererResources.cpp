/*
 * Turns format names, image files and texel grids into GPU textures, views and buffers. The
 * texture functions read the size already stored in the caller's QVTexture, so it must be set
 * first, and they put the new views back into the same object. Plain textures and colour targets
 * go through CreateTexture with different bind flags and view choices, while depth and
 * CPU-readable textures build their own description. A failed creation is reported and leaves the
 * corresponding view or texture of the object unchanged.
 */
#include "render/renderer/QVRenderer.h"

#include "platform/toolkit/QVToolkitImage.h"
#include "render/renderer/QVRendererReport.h"
#include "render/renderer/QVResultText.h"
#include "render/textures/QVTextureFormats.h"
#include "runtime/context/QVParallelFor.h"
#include "runtime/text/QVWString.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A multisampled texture needs its own kind of view. Counts of 1 or less are plain, in step with
// the creators, which raise them to 1: a count of 0 gives one sample and a plain view.
uint32_t ViewDimension(int32_t inSampleCount, uint32_t inPlain, uint32_t inMultisampled)
{
    return inSampleCount > 1 ? inMultisampled : inPlain;
}

// Fractions are cut off and negative sizes become 0: 100.9 gives 100 and -5 gives 0.
uint32_t Side(float inSize)
{
    return static_cast<uint32_t>(std::max(0, static_cast<int32_t>(inSize)));
}

// The texels and row pitch of a grid for the texture. The grid must hold the texture's texels:
// a smaller one would be read past its end, so it gives no texels.
template <typename T>
std::pair<const void*, uint32_t> GridTexels(const QVTexture* inTexture, const QVTexelGrid<T>& inGrid)
{
    const uint32_t width = inTexture ? Side(inTexture->GetSize().x) : 0;
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits, and even an empty
    // grid would then seem large enough.
    const bool enough = inTexture && static_cast<int64_t>(inGrid.mTexels.GetCount()) >=
                                         static_cast<int64_t>(width) * Side(inTexture->GetSize().y);
    // The rows are taken as packed without padding: 256 texels of uint32_t give a pitch of 1024
    // bytes. The pointer leads into the grid, which has to live until the texture has been
    // created.
    return {enough ? inGrid.mTexels.GetItems() : nullptr, width * static_cast<uint32_t>(sizeof(T))};
}
} // namespace

// An unknown name is reported and gives QV_FORMAT_UNKNOWN. The callers here pass that on without a
// check, so a second report can follow from the creation itself.
uint32_t QVDXFormatFromEnum(QVEnum inFormat)
{
    struct Entry
    {
        // A reference, so building the table copies no names.
        const QVEnum& name;
        uint32_t format;
    };
    // Built anew on each call, so the names are read when a format is asked for and not during
    // static initialisation.
    const Entry table[] = {
        {TEXTURE_FORMAT_INT4, QV_FORMAT_R8G8B8A8_UINT},
        {TEXTURE_FORMAT_16_UNORM, QV_FORMAT_R16G16B16A16_UNORM},
        {TEXTURE_FORMAT_UNORM4, QV_FORMAT_R8G8B8A8_UNORM},
        {TEXTURE_FORMAT_UNORM1, QV_FORMAT_R8_UNORM},
        {TEXTURE_FORMAT_SNORM4, QV_FORMAT_R8G8B8A8_SNORM},
        {TEXTURE_FORMAT_16_FLOAT4, QV_FORMAT_R16G16B16A16_FLOAT},
        {TEXTURE_FORMAT_16_FLOAT2, QV_FORMAT_R16G16_FLOAT},
        {TEXTURE_FORMAT_16_FLOAT1, QV_FORMAT_R16_FLOAT},
        {TEXTURE_FORMAT_FLOAT1, QV_FORMAT_R32_FLOAT},
        {TEXTURE_FORMAT_FLOAT2, QV_FORMAT_R32G32_FLOAT},
        {TEXTURE_FORMAT_FLOAT3, QV_FORMAT_R32G32B32_FLOAT},
        {TEXTURE_FORMAT_FLOAT4, QV_FORMAT_R32G32B32A32_FLOAT},
        // A 32-bit float depth format, whatever the name says.
        {TEXTURE_FORMAT_24_UNORM, QV_FORMAT_D32_FLOAT},
    };
    for (const Entry& entry : table)
    {
        if (entry.name == inFormat)
            return entry.format;
    }
    QV_RENDERER_ERROR(QVString("QVDXFormatFromEnum() Unknown texture format: ") + inFormat.GetString());
    return QV_FORMAT_UNKNOWN;
}

// Index 0 exists even when the load fails, because LoadTextures adds an entry for each path; the
// result is then a null reference.
QVSmartReference<QVTexture> QVRenderer::LoadTexture(QVEnum inPath, QVEnum inFormat, bool inGenerateMips,
                                                    bool inReportErrors)
{
    QVArray<QVEnum> paths;
    paths.Add(inPath);
    return LoadTextures(paths, inFormat, inGenerateMips, inReportErrors)[0];
}

// Works in three steps: the paths are converted on the calling thread, the images are loaded in
// parallel, and the textures are made and errors reported back on the calling thread in path
// order. Entry i of the result belongs to path i.
QVArray<QVSmartReference<QVTexture>> QVRenderer::LoadTextures(const QVArray<QVEnum>& inPaths, QVEnum inFormat,
                                                              bool inGenerateMips, bool inReportErrors)
{
    struct Load
    {
        // An owned copy: the QVWString it comes from is a temporary that ends with the statement,
        // before the workers read the path.
        std::u16string mPath;
        QVGpuPtr<QVGpuShaderResourceView> mpView;
        QVResult mResult = QV_E_FAIL;
    };
    const uint32_t format = QVDXFormatFromEnum(inFormat);
    // Sized once before the parallel part. Each worker writes to its own element, so the loads
    // need no lock as long as the vector does not grow.
    std::vector<Load> loads(static_cast<size_t>(inPaths.GetCount()));
    for (size_t i = 0; i < loads.size(); ++i)
        loads[i].mPath = QVWString(inPaths[static_cast<int32_t>(i)].GetString()).c_str();
    // The image loader makes no GL call of its own: off the GL thread the texture is queued for
    // the GL thread, which realises it at its next Present or at its first bind.
    QVParallelFor(loads.size(), [this, format, inGenerateMips, &loads](size_t i) {
        // Local to the task: its reference is released at the end and the view alone is handed on.
        QVGpuPtr<QVGpuTexture2D> texture;
        loads[i].mResult = mpDevice ? QVLoadImageTexture(mpDevice.Get(), mpContext.Get(), loads[i].mPath.c_str(), format,
                                                         inGenerateMips, texture.ReleaseAndGetAddressOf(),
                                                         loads[i].mpView.ReleaseAndGetAddressOf())
                                    : QV_E_FAIL;
    });

    QVArray<QVSmartReference<QVTexture>> textures(inPaths.GetCount());
    for (size_t i = 0; i < loads.size(); ++i)
    {
        // Added before the result is checked, to keep the positions aligned: if the second of
        // three paths fails, the result holds a texture, null and a texture.
        QVSmartReference<QVTexture>& loaded = textures.AddDefault();
        if (QVFailed(loads[i].mResult))
        {
            // With reports switched off, the null entry is the caller's one sign of a failed load.
            // An unknown format is still reported.
            if (inReportErrors)
                QV_RENDERER_ERROR("Texture (" + inPaths[static_cast<int32_t>(i)].GetString() +
                                  ") failed to load: " + QVGetHResultText(loads[i].mResult));
            continue;
        }
        loaded = QVSmartReference<QVTexture>(new QVTexture());
        loaded->SetShaderResourceView(loads[i].mpView.Get());
    }
    return textures;
}

// Without a device or a texture nothing happens and nothing is reported. The two views are
// independent: if the target view fails, the resource view is still tried.
void QVRenderer::CreateTexture(QVTexture* ioTexture, uint32_t inFormat, int32_t inSampleCount, uint32_t inBind,
                               const void* inData, uint32_t inRowPitch, bool inMakeTargetView, bool inMakeResourceView,
                               uint32_t inMipLevels)
{
    if (!mpDevice || !ioTexture)
        return;
    QVGpuTexture2DDesc desc;
    desc.Width = Side(ioTexture->GetSize().x);
    desc.Height = Side(ioTexture->GetSize().y);
    desc.Format = inFormat;
    desc.SampleDesc.Count = static_cast<uint32_t>(std::max(1, inSampleCount));
    desc.BindFlags = inBind;
    desc.MipLevels = inMipLevels;
    // 1 means no mip chain. 0 asks for the full chain down to 1 x 1, so a 256 x 256 texture gets 9
    // levels. The flag is what allows the lower levels to be generated on the GPU later.
    if (inMipLevels != 1)
        desc.MiscFlags = QV_RESOURCE_MISC_GENERATE_MIPS;
    const QVGpuSubresourceData initial{inData, inRowPitch, 0};
    QVGpuPtr<QVGpuTexture2D> texture;
    // Without texels the description of the initial data is left out altogether, and the texture
    // starts with undefined contents.
    QVResult result = mpDevice->CreateTexture2D(&desc, inData ? &initial : nullptr, texture.ReleaseAndGetAddressOf());
    if (QVFailed(result))
    {
        QV_RENDERER_ERROR("Texture creation failed: " + QVGetHResultText(result));
        return;
    }
    if (inMakeTargetView)
    {
        QVGpuViewDesc viewDesc;
        viewDesc.Format = inFormat;
        viewDesc.ViewDimension = ViewDimension(inSampleCount, QV_RTV_DIMENSION_TEXTURE2D, QV_RTV_DIMENSION_TEXTURE2DMS);
        QVGpuPtr<QVGpuRenderTargetView> target;
        result = mpDevice->CreateRenderTargetView(texture.Get(), &viewDesc, target.ReleaseAndGetAddressOf());
        if (QVFailed(result))
            QV_RENDERER_ERROR("Texture render target creation failed: " + QVGetHResultText(result));
        else
            ioTexture->SetRenderTargetView(target.Get());
    }
    if (inMakeResourceView)
    {
        QVGpuViewDesc viewDesc;
        viewDesc.Format = inFormat;
        viewDesc.ViewDimension = ViewDimension(inSampleCount, QV_SRV_DIMENSION_TEXTURE2D, QV_SRV_DIMENSION_TEXTURE2DMS);
        // Read back from the texture, since inMipLevels may be 0, which is a request and not a
        // number of levels.
        viewDesc.MipLevels = texture->GetDesc().MipLevels;
        QVGpuPtr<QVGpuShaderResourceView> view;
        result = mpDevice->CreateShaderResourceView(texture.Get(), &viewDesc, view.ReleaseAndGetAddressOf());
        if (QVFailed(result))
            QV_RENDERER_ERROR("Texture resource creation failed: " + QVGetHResultText(result));
        else
            ioTexture->SetShaderResourceView(view.Get());
    }
}

// The format must use 4 bytes per texel, because the row pitch is worked out from uint32_t. If the
// grid is too small, the texture is still made, but without its contents.
void QVRenderer::CreateTextureFromData(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount,
                                       const QVTexelGrid<uint32_t>& inData, const QVString&)
{
    const auto [texels, pitch] = GridTexels(ioTexture, inData);
    CreateTexture(ioTexture, QVDXFormatFromEnum(inFormat), inSampleCount, QV_BIND_SHADER_RESOURCE, texels, pitch, false,
                  true);
}

// Same path as CreateTextureFromData, with the pitch taken from QVTexelFloat4, so the format's
// texel size has to match that type.
void QVRenderer::CreateTextureFromFloat4Data(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount,
                                             const QVTexelGrid<QVTexelFloat4>& inData, const QVString&)
{
    const auto [texels, pitch] = GridTexels(ioTexture, inData);
    CreateTexture(ioTexture, QVDXFormatFromEnum(inFormat), inSampleCount, QV_BIND_SHADER_RESOURCE, texels, pitch, false,
                  true);
}

// The format is fixed at 24 bits of depth and 8 of stencil. It is bound for depth use alone and
// gets no resource view, so shaders cannot sample it.
void QVRenderer::CreateDepthStencil(QVTexture* ioTexture, int32_t inSampleCount)
{
    if (!mpDevice || !ioTexture)
        return;
    QVGpuTexture2DDesc desc;
    desc.Width = Side(ioTexture->GetSize().x);
    desc.Height = Side(ioTexture->GetSize().y);
    desc.Format = QV_FORMAT_D24_UNORM_S8_UINT;
    desc.SampleDesc.Count = static_cast<uint32_t>(std::max(1, inSampleCount));
    desc.BindFlags = QV_BIND_DEPTH_STENCIL;
    QVGpuPtr<QVGpuTexture2D> texture;
    QVResult result = mpDevice->CreateTexture2D(&desc, nullptr, texture.ReleaseAndGetAddressOf());
    if (QVFailed(result))
    {
        QV_RENDERER_ERROR("Depth Stencil texture creation failed: " + QVGetHResultText(result));
        return;
    }
    QVGpuViewDesc viewDesc;
    viewDesc.Format = QV_FORMAT_D24_UNORM_S8_UINT;
    viewDesc.ViewDimension = ViewDimension(inSampleCount, QV_DSV_DIMENSION_TEXTURE2D, QV_DSV_DIMENSION_TEXTURE2DMS);
    QVGpuPtr<QVGpuDepthStencilView> view;
    result = mpDevice->CreateDepthStencilView(texture.Get(), &viewDesc, view.ReleaseAndGetAddressOf());
    if (QVFailed(result))
        QV_RENDERER_ERROR("Depth Stencil view creation failed: " + QVGetHResultText(result));
    else
        ioTexture->SetDepthStencilView(view.Get());
}

// Gets both views, so one pass can draw into it and a later one can read it. It has no initial
// contents and needs a clear or a full draw first.
void QVRenderer::CreateRenderTarget(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount, const QVString&)
{
    CreateTexture(ioTexture, QVDXFormatFromEnum(inFormat), inSampleCount,
                  QV_BIND_RENDER_TARGET | QV_BIND_SHADER_RESOURCE, nullptr, 0, true, true);
}

// The final 0 asks for the full mip chain. The sample count is fixed at 1, because a multisampled
// texture cannot have mips. Drawing fills the top level; the others have to be generated
// afterwards.
void QVRenderer::CreateMippedRenderTarget(QVTexture* ioTexture, QVEnum inFormat, const QVString&)
{
    CreateTexture(ioTexture, QVDXFormatFromEnum(inFormat), 1, QV_BIND_RENDER_TARGET | QV_BIND_SHADER_RESOURCE, nullptr, 0,
                  true, true, 0);
}

// Neither the shader bind flag nor a resource view is given, so it cannot serve as a texture
// input.
void QVRenderer::CreateWriteOnlyRenderTarget(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount,
                                             const QVString&)
{
    CreateTexture(ioTexture, QVDXFormatFromEnum(inFormat), inSampleCount, QV_BIND_RENDER_TARGET, nullptr, 0, true,
                  false);
}

// A staging texture is for the CPU to read and cannot be bound to the pipeline, hence no bind
// flags and no views. Its contents come from a GPU copy, so its size, format and sample count have
// to suit the source.
void QVRenderer::CreateReadableTexture(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount)
{
    if (!mpDevice || !ioTexture)
        return;
    QVGpuTexture2DDesc desc;
    desc.Width = Side(ioTexture->GetSize().x);
    desc.Height = Side(ioTexture->GetSize().y);
    desc.Format = QVDXFormatFromEnum(inFormat);
    desc.SampleDesc.Count = static_cast<uint32_t>(std::max(1, inSampleCount));
    desc.Usage = QV_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = QV_CPU_ACCESS_READ;
    QVGpuPtr<QVGpuTexture2D> texture;
    const QVResult result = mpDevice->CreateTexture2D(&desc, nullptr, texture.ReleaseAndGetAddressOf());
    if (QVFailed(result))
    {
        QV_RENDERER_ERROR("Readable texture creation failed: " + QVGetHResultText(result));
        return;
    }
    ioTexture->SetReadableTexture(texture.Get());
}

// The old buffer is released first, so outBuffer is null after a failure. A missing device is
// passed over silently here, whereas CreateBuffer reports it. The byte size goes to the device as
// given, without rounding.
void QVRenderer::CreateConstantBuffer(uint32_t inByteSize, QVGpuPtr<QVGpuBuffer>& outBuffer, const QVString& inName)
{
    outBuffer.Reset();
    if (!mpDevice)
        return;
    QVGpuBufferDesc desc;
    desc.ByteWidth = inByteSize;
    desc.Usage = QV_USAGE_DEFAULT;
    desc.BindFlags = QV_BIND_CONSTANT_BUFFER;
    const QVResult result = mpDevice->CreateBuffer(&desc, nullptr, outBuffer.ReleaseAndGetAddressOf(), inName.c_str());
    if (QVFailed(result))
        QV_RENDERER_ERROR("Constant buffer creation failed: " + QVGetHResultText(result));
}

// A failure is both reported and returned, with outBuffer null, so callers need not report it
// again. inData may be null for a buffer without initial contents.
QVResult QVRenderer::CreateBuffer(const QVGpuBufferDesc& inDesc, const QVGpuSubresourceData* inData,
                                  QVGpuPtr<QVGpuBuffer>& outBuffer, const QVString& inName)
{
    outBuffer.Reset();
    const QVResult result = mpDevice ? mpDevice->CreateBuffer(&inDesc, inData, outBuffer.ReleaseAndGetAddressOf(),
                                                              inName.c_str())
                                     : QV_E_FAIL;
    if (QVFailed(result))
        QV_RENDERER_ERROR("Cannot create buffer (" + inName + "): " + QVGetResultText(result));
    return result;
}
