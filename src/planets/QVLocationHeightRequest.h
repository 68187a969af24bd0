#pragma once

#include "runtime/core/QVID.h"

// A queued terrain height for a location of a planet, held until its planet is active.
struct QVLocationHeightRequest
{
    QVID mPlanetID = QVID::None();
    QVID mLocationID = QVID::None();
    float mHeight = 0.0f; // world units above the planet's radius
};
