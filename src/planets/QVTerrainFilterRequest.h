#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

#include <cstdint>

// A queued flattening of a planet's terrain around an entity, held until its planet is active.
struct QVTerrainFilterRequest
{
    QVID mPlanetID = QVID::None();
    QVID mSourceID = QVID::None();           // the entity that flattens the terrain
    QVPreciseVector mFacePosition; // (u, v, 0) on the cube face
    int32_t mFace = 0;            // 0 to 5
    float mInnerRadius = 0.0f;    // world units
    float mOuterRadius = 0.0f;
};
