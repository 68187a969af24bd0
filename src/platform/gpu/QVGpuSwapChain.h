#pragma once

#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuTexture2D.h"
#include "platform/gpu/QVGpuTypes.h"

class QVGpuDevice;

// The window's swap chain: an offscreen RGBA8 back buffer (2DMS when sampled more than once)
// that Present resolves and blits to the window, flipped and scaled to its drawable size. GL
// thread, except creation.
class QVGpuSwapChain : public QVGpuObject
{
public:
    QVGpuSwapChain(QVGpuDevice* inDevice, const QVGpuSwapChainDesc& inDesc, QVGpuTexture2D* inBackBuffer);
    ~QVGpuSwapChain() override;

    // Buffer 0 only; adds a reference.
    QVResult GetBuffer(uint32_t inIndex, QVGpuTexture2D** outBuffer);
    // In order: the creation and deletion queues drained, the swap interval set when it
    // changed, MSAA resolved, the blit to the window, the swap.
    QVResult Present(uint32_t inSyncInterval, uint32_t inFlags);
    // Windowed mode is all there is; the request is recorded.
    QVResult SetFullscreenState(bool inFullscreen, void* inOutput);
    const QVGpuSwapChainDesc& GetDesc() const { return mDesc; }
    uint64_t GetPresentCount() const { return mPresentCount; }

private:
    QVGpuDevice* mpDevice;
    QVGpuSwapChainDesc mDesc;
    QVGpuPtr<QVGpuTexture2D> mpBackBuffer;
    uint32_t mResolveTexture = 0;
    uint32_t mFramebuffers[2] = {0, 0};
    int32_t mSwapInterval = -1;
    bool mFullscreen = false;
    uint64_t mPresentCount = 0;
};
