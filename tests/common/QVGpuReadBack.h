#pragma once

#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuDevice.h"
#include "platform/gpu/QVGpuTexture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The texels of level 0 of a texture read back through a staging copy on the device's thread,
// row 0 first, inTexelBytes a texel; empty when the copy cannot be made or mapped.
inline std::vector<uint8_t> QVReadBackTexels(QVGpuDevice& ioDevice, QVGpuContext& ioContext, QVGpuTexture2D* inTexture,
                                             uint32_t inTexelBytes)
{
    if (!inTexture)
        return {};
    QVGpuTexture2DDesc desc = inTexture->GetDesc();
    desc.MipLevels = 1;
    desc.Usage = QV_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = QV_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    QVGpuPtr<QVGpuTexture2D> staging;
    EXPECT_EQ(ioDevice.CreateTexture2D(&desc, nullptr, staging.ReleaseAndGetAddressOf()), QV_S_OK);
    if (!staging)
        return {};
    ioContext.CopyResource(staging.Get(), inTexture);
    QVGpuMappedSubresource mapped;
    EXPECT_EQ(ioContext.Map(staging.Get(), 0, QV_MAP_READ, 0, &mapped), QV_S_OK);
    EXPECT_EQ(mapped.RowPitch, desc.Width * inTexelBytes);
    std::vector<uint8_t> bytes(static_cast<size_t>(desc.Width) * desc.Height * inTexelBytes);
    if (mapped.pData)
        std::memcpy(bytes.data(), mapped.pData, bytes.size());
    ioContext.Unmap(staging.Get(), 0);
    return bytes;
}
