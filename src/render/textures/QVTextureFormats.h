#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>

// The engine's texture format names. QVDXFormatFromEnum maps them to the GPU layer's formats.
QV_ENUM(TEXTURE_FORMAT_INT4);
QV_ENUM(TEXTURE_FORMAT_16_UNORM);
QV_ENUM(TEXTURE_FORMAT_UNORM4);
QV_ENUM(TEXTURE_FORMAT_UNORM1);
QV_ENUM(TEXTURE_FORMAT_SNORM4);
QV_ENUM(TEXTURE_FORMAT_16_FLOAT4);
QV_ENUM(TEXTURE_FORMAT_16_FLOAT2);
QV_ENUM(TEXTURE_FORMAT_16_FLOAT1);
QV_ENUM(TEXTURE_FORMAT_FLOAT1);
QV_ENUM(TEXTURE_FORMAT_FLOAT2);
QV_ENUM(TEXTURE_FORMAT_FLOAT3);
QV_ENUM(TEXTURE_FORMAT_FLOAT4);
QV_ENUM(TEXTURE_FORMAT_24_UNORM);

// The format of a texture format name; an unknown name is reported ("QVDXFormatFromEnum()
// Unknown texture format: ") and gives the unknown format (0). Any thread.
uint32_t QVDXFormatFromEnum(QVEnum inFormat);
