#pragma once

#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuTexture2D.h"
#include "platform/gpu/QVGpuTypes.h"

// A view of a texture: the texture (held by the view), a format and a dimension (2D or 2DMS).
// Views need no GL object of their own; the immediate context binds their textures and keeps
// framebuffers for the render-target and depth-stencil views it binds. Any thread.
class QVGpuView : public QVGpuObject
{
public:
    // Adds a reference to the resource for the caller.
    void GetResource(QVGpuResource** outResource) const
    {
        mpTexture->AddRef();
        *outResource = mpTexture.Get();
    }
    QVGpuTexture2D* GetTexture() const { return mpTexture.Get(); }
    const QVGpuViewDesc& GetDesc() const { return mDesc; }
    void GetDesc(QVGpuViewDesc* outDesc) const { *outDesc = mDesc; }
    bool IsMultisampled() const { return mpTexture->IsMultisampled(); }

protected:
    QVGpuView(QVGpuTexture2D* inTexture, const QVGpuViewDesc& inDesc) : mpTexture(inTexture), mDesc(inDesc) {}

private:
    QVGpuPtr<QVGpuTexture2D> mpTexture;
    QVGpuViewDesc mDesc;
};

class QVGpuShaderResourceView : public QVGpuView
{
public:
    QVGpuShaderResourceView(QVGpuTexture2D* inTexture, const QVGpuViewDesc& inDesc) : QVGpuView(inTexture, inDesc) {}
};

class QVGpuRenderTargetView : public QVGpuView
{
public:
    QVGpuRenderTargetView(QVGpuTexture2D* inTexture, const QVGpuViewDesc& inDesc) : QVGpuView(inTexture, inDesc) {}
};

class QVGpuDepthStencilView : public QVGpuView
{
public:
    QVGpuDepthStencilView(QVGpuTexture2D* inTexture, const QVGpuViewDesc& inDesc) : QVGpuView(inTexture, inDesc) {}
};
