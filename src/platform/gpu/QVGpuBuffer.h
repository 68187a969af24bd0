#pragma once

#include "platform/gpu/QVGpuResource.h"
#include "platform/gpu/QVGpuTypes.h"

#include <vector>

// A vertex, index or constant buffer (QVGpuDevice::CreateBuffer). DYNAMIC buffers keep a CPU
// copy that Map(WRITE_DISCARD) hands out and Unmap uploads.
class QVGpuBuffer : public QVGpuResource
{
public:
    QVGpuBuffer(const QVGpuBufferDesc& inDesc, const void* inData, const char* inDebugName);
    ~QVGpuBuffer() override;

    void GetDesc(QVGpuBufferDesc* outDesc) const { *outDesc = mDesc; }
    const QVGpuBufferDesc& GetDesc() const { return mDesc; }

    // GL thread: the CPU copy of a dynamic buffer, and its upload.
    std::vector<uint8_t>& GetShadow() { return mData; }
    void UploadShadow();
    // GL thread: replaces the whole contents (UpdateSubresource); ordered after earlier draws.
    void Update(const void* inData);
    // GL thread: replaces inSize bytes from inOffset (the caller checked the range).
    void UpdateRange(const void* inData, uint32_t inOffset, uint32_t inSize);

protected:
    uint32_t CreateGLObject() override;

private:
    QVGpuBufferDesc mDesc;
    // The initial data until the GL object exists; kept for DYNAMIC buffers as their shadow.
    std::vector<uint8_t> mData;
    bool mHasData = false;
};
