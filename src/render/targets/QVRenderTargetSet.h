#pragma once

#include "render/textures/QVTexture.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

#include <cstdint>

// The textures one scene is drawn into: a depth-stencil buffer, the scene outputs, reduced-size
// work targets for blur and bloom and a full-resolution target, all from one base size.
struct QVRenderTargetSet
{
    static constexpr int32_t QV_TARGET_COUNT = 13;

    // Indices of the targets.
    static constexpr int32_t QV_TARGET_DEPTH = 0;          // D24S8, size, n samples
    static constexpr int32_t QV_TARGET_OUTPUT_1 = 1;       // R32F, size
    static constexpr int32_t QV_TARGET_QUARTER = 2;        // RGBA8, size / 4, one sample
    static constexpr int32_t QV_TARGET_COLOUR = 3;         // RGBA16F, size: scene output 0
    static constexpr int32_t QV_TARGET_OUTPUT_2 = 4;       // RGBA16F, size
    static constexpr int32_t QV_TARGET_OUTPUT_3 = 5;       // R16F, size
    static constexpr int32_t QV_TARGET_WORK = 6;           // RGBA16F, size
    static constexpr int32_t QV_TARGET_HALF_A = 7;         // RGBA16F, size / 2 (size in retro mode)
    static constexpr int32_t QV_TARGET_HALF_B = 8;
    static constexpr int32_t QV_TARGET_QUARTER_A = 9;      // RGBA16F, size / 4 (size in retro mode)
    static constexpr int32_t QV_TARGET_QUARTER_B = 10;
    static constexpr int32_t QV_TARGET_FULL = 11;          // RGBA16F, full size
    static constexpr int32_t QV_TARGET_PORTAL_DEPTH = 12;  // R32F, size

    QVID mKey = QVID::None();
    // "World Render Target" for the main set.
    QVEnum mName;
    // Base size of the targets in pixels.
    QVVector mSize{0.0f, 0.0f, 0.0f};
    // The window resolution for the main set, the size for the others.
    QVVector mFullSize{0.0f, 0.0f, 0.0f};
    int32_t mSampleCount = 1;
    QVSmartReference<QVTexture> mTargets[QV_TARGET_COUNT];
};
