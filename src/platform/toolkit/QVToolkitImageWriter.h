#pragma once

#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuDevice.h"
#include "platform/gpu/QVGpuTexture2D.h"
#include "platform/gpu/QVGpuTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The image containers the texture writer knows.
enum class QVImageContainer
{
    QV_IMAGE_BMP, // 24-bit, alpha dropped
    QV_IMAGE_PNG, // 32-bit with alpha
};

// Writes a single-sample R8G8B8A8_UNORM texture (the caller resolves a multisampled one) to an
// image file, as the tool kit's screen grab did: the texture is copied to a staging texture and
// read back, encoded in memory (top row first, 72 dots per inch) and written over the file. A
// partly written file is deleted. inPath: a logical path (Windows separators), UTF-16, relative
// to the working folder. GL thread.
// Returns QV_E_INVALIDARG for a missing argument or another format or sample count, the staging
// texture's failure, QV_E_FAIL when encoding fails, or the file's errno as a result code
// (QV_E_PATH_NOT_FOUND, QV_E_ACCESS_DENIED, QV_E_DISK_FULL, else QV_E_FAIL).
QVResult QVSaveTextureToFile(QVGpuDevice* inDevice, QVGpuContext* inContext, QVGpuTexture2D* inTexture,
                             QVImageContainer inContainer, const char16_t* inPath);

// The encoders on their own: RGBA8 texels, inWidth x inHeight, rows top first and tightly
// packed. False when the encoder fails.
bool QVEncodeImage(const uint8_t* inTexels, uint32_t inWidth, uint32_t inHeight, QVImageContainer inContainer,
                   std::vector<uint8_t>& outBytes);
