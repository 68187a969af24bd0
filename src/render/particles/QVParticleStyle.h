#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>

// The limits of one particle system: its particle slots and the styles a definition holds.
inline constexpr int32_t MAX_PARTICLE_COUNT = 1024;
inline constexpr int32_t MAX_PARTICLE_STYLES = 4;
inline constexpr int32_t QV_PARTICLE_STYLE_KEYS = 4;

// How a particle material blends with the scene (the particle pass picks its blend state by it).
inline const QVEnum QV_PARTICLE_STYLE_ADD{"QV_PARTICLE_STYLE_ADD"};
inline const QVEnum QV_PARTICLE_STYLE_SUBTRACT{"QV_PARTICLE_STYLE_SUBTRACT"};
inline const QVEnum QV_PARTICLE_STYLE_MULTIPLY{"QV_PARTICLE_STYLE_MULTIPLY"};
inline const QVEnum QV_PARTICLE_STYLE_ALPHA{"QV_PARTICLE_STYLE_ALPHA"};

// One key of a style's look over a particle's life, laid out as the particle shader reads it.
struct QVParticleStyleKey
{
    float mSize[3];
    float mTime;
    float mColor[3];
    float mAlpha;
    float mEmitColor[3];
    float mEmitBloom;
};
static_assert(sizeof(QVParticleStyleKey) == 48, "the shader reads 48-byte keys");

// One style: its lifetime, how many keys were read (as a float, for the shader) and four keys.
struct QVParticleStyle
{
    float mLifetime;
    float mKeyCount;
    float mPadding[2];
    QVParticleStyleKey mKeys[QV_PARTICLE_STYLE_KEYS];
};
static_assert(sizeof(QVParticleStyle) == 208, "the shader reads 208-byte styles");
