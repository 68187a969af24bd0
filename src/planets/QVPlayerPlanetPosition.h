#pragma once

#include "runtime/containers/QVVectorT.h"

#include <cfloat>

// Where the player is relative to one planet, in the planet's frame: the position now and the
// position predicted one second ahead. Published per planet by the gameplay side; a planet
// without a record reads FLT_MAX in all six values.
struct QVPlayerPlanetPosition
{
    QVPreciseVector mPosition{FLT_MAX, FLT_MAX, FLT_MAX};
    QVPreciseVector mPredictedPosition{FLT_MAX, FLT_MAX, FLT_MAX};
};
