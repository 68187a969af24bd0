#pragma once

#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuDevice.h"
#include "platform/gpu/QVGpuTypes.h"

// Loads an image file (PNG, JPEG, BMP, TGA ... through stb_image) into a new texture and its
// shader-resource view, as the tool kit's image loader did. R8G8B8A8_UNORM converts every
// image to 32-bit RGBA; other formats keep the file's layout (grey → R8_UNORM, 16 bits per
// channel → R16G16B16A16_UNORM, else RGBA8). With inMips the texture gets the full chain,
// each level the rounded 2 x 2 mean of the one above, made with the image and uploaded with it.
// Rows are taken top first, as stored: no flip.
//
// inPath: a logical path (Windows separators, case-insensitive names), UTF-16. GL thread.
// Returns QV_E_FILE_NOT_FOUND for a missing file, QV_E_FAIL for an undecodable one (the
// decoder's reason is logged), one the decoder mishandles (QVOSImageDecoderHandles) or one
// whose header claims more pixels than the file can hold (QVOSImageFitsFile; both logged too),
// or the texture creation's failure.
QVResult QVLoadImageTexture(QVGpuDevice* inDevice, QVGpuContext* inContext, const char16_t* inPath, uint32_t inFormat,
                            bool inMips, QVGpuTexture2D** outTexture, QVGpuShaderResourceView** outView);
