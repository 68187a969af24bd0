#include "render/renderer/QVRenderer.h"

#include "platform/os/QVOSFiles.h"
#include "platform/toolkit/QVToolkitImageWriter.h"
#include "render/renderer/QVRendererReport.h"
#include "runtime/text/QVWString.h"

#include <limits>

namespace
{
// A size in texels from a float size; negative, NaN or absurd sizes give 0, which the texture
// creation refuses.
uint32_t ToTexels(float inSize)
{
    return inSize >= 1.0f && inSize < 1.0e6f ? static_cast<uint32_t>(inSize) : 0u;
}

// True when anything (file or folder) already has that name in the working folder.
bool IsNameTaken(const QVString& inFileName)
{
    QVOSFileInfo info;
    return QVOSGetFileInfo(inFileName.GetStd(), info) == 0;
}
} // namespace

QVResult QVRenderer::CopyForSaving(QVGpuTexture2D* inSource, uint32_t inWidth, uint32_t inHeight,
                                   QVGpuPtr<QVGpuTexture2D>& outCopy)
{
    QVGpuTexture2DDesc desc;
    desc.Width = inWidth;
    desc.Height = inHeight;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = QV_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.Usage = QV_USAGE_DEFAULT;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = 0;
    const QVResult result = mpDevice->CreateTexture2D(&desc, nullptr, outCopy.ReleaseAndGetAddressOf());
    if (QVFailed(result))
        return result;
    if (inSource->GetDesc().SampleDesc.Count > 1)
        mpContext->ResolveSubresource(outCopy.Get(), 0, inSource, 0, QV_FORMAT_R8G8B8A8_UNORM);
    else
        mpContext->CopyResource(outCopy.Get(), inSource);
    return QV_S_OK;
}

void QVRenderer::SaveScreenshot()
{
    if (!mpDevice || !mpBackBuffer || !mpBackBuffer->GetRenderTargetView())
        return;
    QVGpuTexture2D* backBuffer = mpBackBuffer->GetRenderTargetView()->GetTexture();
    if (!backBuffer)
        return;
    // The back buffer has the window's resolution, also in retro mode. Its own size is taken
    // rather than the context's resolution, which is 0 x 0 until the view size is known and
    // would make a copy of the wrong size.
    const QVGpuTexture2DDesc& backDesc = backBuffer->GetDesc();
    QVGpuPtr<QVGpuTexture2D> copy;
    QVResult result = CopyForSaving(backBuffer, backDesc.Width, backDesc.Height, copy);
    if (QVFailed(result))
    {
        QV_RENDERER_ERROR("Save screenshot create texture failed: " + QVGetHResultText(result));
        return;
    }
    // The counter starts at 0 in every run, so the numbers an earlier run (or this one) left in
    // the folder are skipped: a screenshot never replaces an existing file.
    QVString fileName;
    do
    {
        if (sScreenshotCount == std::numeric_limits<int32_t>::max())
        {
            QV_RENDERER_ERROR("Save screenshot failed: no free file number");
            return;
        }
        ++sScreenshotCount;
        fileName = "Screenshot-" + QVString(sScreenshotCount) + ".bmp";
    } while (IsNameTaken(fileName));
    result = QVSaveTextureToFile(mpDevice.Get(), mpContext.Get(), copy.Get(), QVImageContainer::QV_IMAGE_BMP,
                                 QVWString(fileName).c_str());
    if (QVFailed(result))
        QV_RENDERER_ERROR("Save screenshot failed: " + QVGetHResultText(result));
}

void QVRenderer::SaveTexture(QVTexture* inTexture, const QVString& inFileName)
{
    if (!mpDevice || !inTexture || !inTexture->GetShaderResourceView())
        return;
    const QVVector size = inTexture->GetTextureSize();
    QVGpuTexture2D* source = inTexture->GetShaderResourceView()->GetTexture();
    QVGpuPtr<QVGpuTexture2D> copy;
    const QVResult result = source ? CopyForSaving(source, ToTexels(size.x), ToTexels(size.y), copy) : QV_E_INVALIDARG;
    if (QVFailed(result))
    {
        QV_RENDERER_ERROR("Save texture create texture failed: " + QVGetHResultText(result));
        return;
    }
    // A failing write of a texture goes unreported, as the skybox code expects.
    QVSaveTextureToFile(mpDevice.Get(), mpContext.Get(), copy.Get(), QVImageContainer::QV_IMAGE_PNG,
                        QVWString(inFileName).c_str());
}
