#pragma once

#include "platform/math/QVPlatformMath.h"

#include <cstddef>
#include <cstdint>

// The CPU images of the constant buffers every pass fills per draw. They are uploaded as they
// are: values are 32-bit floats in 16-byte registers, matrices stored transposed (the shaders
// apply them as mul(v, M)), and a three-float position or colour takes a whole register with
// 1.0 as its fourth float. Places marked "not written" keep whatever an earlier fill left.

// One of a material's 15 colour slots (64 bytes).
struct QVMaterialSlotConstants
{
    QVFloat4 mDiffuse;         // red, green, blue, fourth diffuse value x the geometry's alpha
    QVFloat4 mSpecular;        // red, green, blue, hardness
    QVFloat4 mBacksideEmit;    // backside red, green, blue, emit value
    QVFloat4 mEmitColorBloom;  // emit red, green, blue, emit bloom
};

// One drawn geometry (352 bytes).
struct QVObjectRecordConstants
{
    static constexpr int32_t QV_MAX_LIGHTS = 15;

    float mWorld[16];          // the world matrix, transposed
    float mLightCount;         // at most 15
    uint32_t mMaterialWord;    // the material's integer word, as raw bits
    float mAlpha;
    float mUnused0;            // not written
    QVFloat4 mFogColor;        // red, green, blue, 1
    float mFogSlope;
    float mFogDensity;
    float mUnused1[2];         // not written
    // x: the light's index in the scene view's light list + 0.125 (the fraction keeps the
    // shader's truncation from landing one below); only the first mLightCount are written.
    QVFloat4 mLights[QV_MAX_LIGHTS];
};

// The Object Constants buffer (1312 bytes, constant-buffer slot 1).
struct QVObjectConstants
{
    static constexpr int32_t QV_SLOT_COUNT = 15;

    QVMaterialSlotConstants mSlots[QV_SLOT_COUNT];
    QVObjectRecordConstants mObject;
};

// The Instance Constants buffer (18560 bytes, constant-buffer slot 1 of instanced draws).
struct QVInstanceConstants
{
    static constexpr int32_t QV_MAX_INSTANCES = 50;

    QVMaterialSlotConstants mSlots[QVObjectConstants::QV_SLOT_COUNT];
    QVObjectRecordConstants mInstances[QV_MAX_INSTANCES];
};

// The Planet Constants buffer (384 bytes, constant-buffer slot 2): 24 registers.
struct QVPlanetConstants
{
    static constexpr int32_t QV_REGISTER_COUNT = 24;

    QVFloat4 mRegisters[QV_REGISTER_COUNT];
};

static_assert(sizeof(QVFloat4) == 16);
static_assert(sizeof(QVMaterialSlotConstants) == 64);
static_assert(sizeof(QVObjectRecordConstants) == 352);
static_assert(offsetof(QVObjectRecordConstants, mLightCount) == 64);
static_assert(offsetof(QVObjectRecordConstants, mMaterialWord) == 68);
static_assert(offsetof(QVObjectRecordConstants, mAlpha) == 72);
static_assert(offsetof(QVObjectRecordConstants, mFogColor) == 80);
static_assert(offsetof(QVObjectRecordConstants, mFogSlope) == 96);
static_assert(offsetof(QVObjectRecordConstants, mFogDensity) == 100);
static_assert(offsetof(QVObjectRecordConstants, mLights) == 112);
static_assert(sizeof(QVObjectConstants) == 1312);
static_assert(offsetof(QVObjectConstants, mObject) == 960);
static_assert(sizeof(QVInstanceConstants) == 18560);
static_assert(sizeof(QVPlanetConstants) == 384);
