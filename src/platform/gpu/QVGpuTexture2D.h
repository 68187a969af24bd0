#pragma once

#include "platform/gpu/QVGpuResource.h"
#include "platform/gpu/QVGpuTypes.h"

#include <vector>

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

protected:
    uint32_t CreateGLObject() override;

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
};
