#pragma once

#include "platform/math/QVPlatformMath.h"

#include <cstdint>

// The two constant-buffer images of a script-defined pass, in the layout its effect files read
// (Shaders\TolvarScriptPass.fxh): slot 0 the frame, the target and 1024 free constants, slot 1
// the colour keys.
struct QVScriptPassConstants
{
    static constexpr int32_t QV_CONSTANT_COUNT = 1024;

    // x: render time accumulated over the pass's renders (seconds), y: the random seed, z, w: 0.
    QVFloat4 mFrameInfo{0.0f, 0.0f, 0.0f, 0.0f};
    // The render target's width, height and depth, then 1.
    QVFloat4 mTargetInfo{0.0f, 0.0f, 0.0f, 0.0f};
    QVFloat4 mConstants[QV_CONSTANT_COUNT] = {};
};
static_assert(sizeof(QVScriptPassConstants) == 16416, "the script effect files read 16416 bytes in slot 0");

struct QVScriptPassColorKeys
{
    static constexpr int32_t QV_KEY_COUNT = 10;

    // x: the number of valid keys.
    QVFloat4 mHeader{0.0f, 0.0f, 0.0f, 0.0f};
    // Red, green, blue, alpha of each key (0 to 1).
    QVFloat4 mColors[QV_KEY_COUNT] = {};
    // The key's position t in all four components.
    QVFloat4 mPositions[QV_KEY_COUNT] = {};
};
static_assert(sizeof(QVScriptPassColorKeys) == 336, "the script effect files read 336 bytes in slot 1");

// The built-in constant set "Perlin": entries 0-15 the sixteen gradient directions of improved
// Perlin noise (w = 1), entries 16-271 the reference permutation (p[i], 0, 0, 0), the rest 0.
// Built on first use, then only read. Render thread.
const QVFloat4* QVGetPerlinConstantSet();
// Entries of the Perlin set that carry data (272).
constexpr int32_t QV_PERLIN_CONSTANT_SET_SIZE = 272;
