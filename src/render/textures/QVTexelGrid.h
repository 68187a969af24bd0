#pragma once

#include "runtime/containers/QVArray.h"

#include <cstdint>

// An in-memory image for the texture creation operations: texels in row-major order, texel
// (x, y) at index x + y × width.
template <typename T>
struct QVTexelGrid
{
    QVArray<T> mTexels;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

// One texel of four floats (the float-4 textures: noise, height maps, texture data).
struct QVTexelFloat4
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};
