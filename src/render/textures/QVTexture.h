#pragma once

#include "platform/gpu/QVGpuView.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"

// The render side's handle to one GPU texture: up to four GPU interfaces (shader-resource,
// render-target and depth-stencil views, and a CPU-readable staging copy) and the texture's
// size. The renderer's creation operations fill it; passes, materials and views hold it through
// QVSmartReference. The texture resource itself is held by its views only.
class QVTexture : public QVRefObject
{
public:
    QVTexture() = default;
    // Releases the shader-resource, render-target and depth-stencil views and the readable
    // texture, in this order. The readable texture must die with it: a reference kept elsewhere
    // is reported ("refcount == 0").
    ~QVTexture() override;

    // Width, height and a third component (0 for every 2-D texture); creation truncates the
    // width and height to integers.
    void SetSize(const QVVector& inSize) { mSize = inSize; }
    const QVVector& GetSize() const { return mSize; }
    // (Width, Height, 0) of the texture behind the shader-resource view; -FLT_MAX three times
    // without a shader-resource view or when its resource is not a 2-D texture.
    QVVector GetTextureSize() const;

    // The interfaces. The setters take a reference of their own and release the one they
    // replace; the getters add none.
    QVGpuDepthStencilView* GetDepthStencilView() const { return mpDepthStencilView.Get(); }
    QVGpuShaderResourceView* GetShaderResourceView() const { return mpShaderResourceView.Get(); }
    QVGpuRenderTargetView* GetRenderTargetView() const { return mpRenderTargetView.Get(); }
    QVGpuTexture2D* GetReadableTexture() const { return mpReadableTexture.Get(); }
    void SetDepthStencilView(QVGpuDepthStencilView* inView) { mpDepthStencilView = inView; }
    void SetShaderResourceView(QVGpuShaderResourceView* inView) { mpShaderResourceView = inView; }
    void SetRenderTargetView(QVGpuRenderTargetView* inView) { mpRenderTargetView = inView; }
    void SetReadableTexture(QVGpuTexture2D* inTexture) { mpReadableTexture = inTexture; }

    // Two queries every texture class answers with false and null.
    virtual bool IsSpecialTexture() const { return false; }
    virtual void* GetSpecialData() const { return nullptr; }

private:
    QVVector mSize{0.0f, 0.0f, 0.0f};
    QVGpuPtr<QVGpuDepthStencilView> mpDepthStencilView;
    QVGpuPtr<QVGpuShaderResourceView> mpShaderResourceView;
    QVGpuPtr<QVGpuRenderTargetView> mpRenderTargetView;
    QVGpuPtr<QVGpuTexture2D> mpReadableTexture;
};
