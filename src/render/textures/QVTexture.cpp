/*
 * Drops a texture's GPU references and reads the size of the resource behind its shader-resource
 * view.
 */
#include "render/textures/QVTexture.h"

#include "runtime/core/QVErrorReporter.h"

#include <cfloat>

QVTexture::~QVTexture()
{
    mpShaderResourceView.Reset();
    mpRenderTargetView.Reset();
    mpDepthStencilView.Reset();
    // Detach hands over the reference without releasing it, so the count that Release returns can
    // be checked.
    if (QVGpuTexture2D* readable = mpReadableTexture.Detach())
    {
        if (readable->Release() != 0)
            QVReportError("refcount == 0", "QVTexture", __LINE__);
    }
}

QVVector QVTexture::GetTextureSize() const
{
    if (!mpShaderResourceView)
        return QVVector(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    QVGpuResource* resource = nullptr;
    mpShaderResourceView->GetResource(&resource);
    QVVector size(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    if (resource->GetKind() == QVGpuResourceKind::QV_TEXTURE2D)
    {
        QVGpuTexture2DDesc desc;
        static_cast<QVGpuTexture2D*>(resource)->GetDesc(&desc);
        size = QVVector(static_cast<float>(desc.Width), static_cast<float>(desc.Height), 0.0f);
    }
    // GetResource added a reference, so it is given back whatever kind the resource is.
    resource->Release();
    return size;
}
