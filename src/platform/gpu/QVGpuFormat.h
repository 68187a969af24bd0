#pragma once

#include "platform/gpu/QVGpuGL.h"

#include <cstdint>

// How each format of the layer maps onto GL (private to the layer).
struct QVGpuFormatInfo
{
    uint32_t format;
    GLenum internalFormat;
    // Client format and type for uploads and read-backs.
    GLenum pixelFormat;
    GLenum pixelType;
    uint32_t bytesPerTexel;
    bool renderTarget;
    bool depth;
    bool stencil;
    bool integer;
    // Vertex attribute shape: component count, type, normalized (0 components: not a vertex format).
    int32_t vertexComponents;
    GLenum vertexType;
    bool vertexNormalized;
};

// Null for a format the layer does not know.
const QVGpuFormatInfo* QVGpuFindFormat(uint32_t inFormat);
