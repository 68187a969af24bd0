#pragma once

#include "platform/math/QVPlatformMath.h"

#include <cstdint>

// The CPU images of the four constant buffers of a planet pass, byte for byte as the effect
// files read them (float members only; see content/Shaders/TolvarPlanet.fxh).

// Slot 0, "Planet General Constants": the task's map size, then the terrain set's noise
// scales (written only when the planet view is found).
struct QVPlanetGeneralConstants
{
    float mMapWidth = 0.0f;
    float mMapHeight = 0.0f;
    float mZero[3] = {0.0f, 0.0f, 0.0f};
    float mHeightNoiseScale = 0.0f;
    float mLatitudeNoiseScale = 0.0f;
    float mUnused = 0.0f;
};
static_assert(sizeof(QVPlanetGeneralConstants) == 32);

// Slot 1, "Planet Coord Constants": the radius, the four unit-cube corners of the task's area
// (c00, c10, c01, c11, each with w 1) and the two corner differences over 32.
struct QVPlanetCoordConstants
{
    float mRadius = 0.0f;
    float mUnused[3] = {0.0f, 0.0f, 0.0f};
    QVFloat4 mCorners[4];
    QVFloat4 mStepAcross;
    QVFloat4 mStepDown;
};
static_assert(sizeof(QVPlanetCoordConstants) == 112);

// Slot 2, "Planet Gen Constants": the planet definition's generation variables.
struct QVPlanetGenConstants
{
    static constexpr int32_t QV_REGISTERS = 1024;
    QVFloat4 mVars[QV_REGISTERS];
};
static_assert(sizeof(QVPlanetGenConstants) == 16384);

// Slot 3, "Planet Voronoi Constants": 16 bytes not written, then the seeded random points on
// the unit sphere with a weight in w.
struct QVPlanetVoronoiConstants
{
    static constexpr int32_t QV_POINTS = 1024;
    float mUnused[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    QVFloat4 mPoints[QV_POINTS];
};
static_assert(sizeof(QVPlanetVoronoiConstants) == 16400);
