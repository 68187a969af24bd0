#pragma once

#include "platform/gpu/QVGpuResource.h"
#include "platform/gpu/QVGpuTypes.h"

#include <vector>

struct QVGpuFormatInfo;

// A 2-D texture (QVGpuDevice::CreateTexture2D): DEFAULT textures become immutable GL storage,
// 2DMS when sampled more than once; STAGING textures with CPU read are a pixel-pack buffer and
// a fence that CopyResource fills and Map reads.
class QVGpuTexture2D : public QVGpuResource
{
public:
    // inData: one record per mip level (may be null).
    QVGpuTexture2D(const QVGpuTexture2DDesc& inDesc, const QVGpuSubresourceData* inData, const char* inDebugName);
    ~QVGpuTexture2D() override;

    void GetDesc(QVGpuTexture2DDesc* outDesc) const { *outDesc = mDesc; }
    const QVGpuTexture2DDesc& GetDesc() const { return mDesc; }
    uint32_t GetMipCount() const { return mMipCount; }
    bool IsMultisampled() const { return mDesc.SampleDesc.Count > 1; }
    bool IsStaging() const { return mDesc.Usage == QV_USAGE_STAGING; }

    // GL thread, staging textures: the pack buffer and the fence of the last copy into it.
    uint32_t GetPackBuffer() const { return mPackBuffer; }
    void* GetFence() const { return mFence; }
    void SetFence(void* inFence);

    // GL thread: a clear of a texture whose storage is not made yet. It is kept and made with the
    // storage (its first use), so a start-up that clears targets before drawing into them does
    // not make them yet. A later clear replaces an earlier one; depth and stencil are kept apart.
    void ClearLater(const float inColor[4]);
    void ClearDepthStencilLater(bool inDepth, float inDepthValue, bool inStencil, uint8_t inStencilValue);
    // True when a clear waits: the whole level 0 will read as that clear.
    bool HasColorClearWaiting() const { return mClear.color; }
    const float* GetColorClearWaiting() const { return mClear.value; }

protected:
    uint32_t CreateGLObject() override;

private:
    void ApplyWaitingClear(uint32_t inTexture, const QVGpuFormatInfo* inInfo);

private:
    QVGpuTexture2DDesc mDesc;
    uint32_t mMipCount = 1;
    struct Level
    {
        std::vector<uint8_t> bytes;
        uint32_t rowPitch = 0;
    };
    std::vector<Level> mLevels;
    uint32_t mPackBuffer = 0;
    void* mFence = nullptr;
    struct WaitingClear
    {
        bool color = false;
        float value[4] = {};
        bool depth = false;
        float depthValue = 0.0f;
        bool stencil = false;
        uint8_t stencilValue = 0;
    };
    WaitingClear mClear;
};
