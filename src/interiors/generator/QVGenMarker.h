#pragma once

#include "runtime/core/QVEnum.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>

// A note the interior generator leaves at a place of the layout (a room that lost all its cells,
// a decoration that found no place): its name, the seed and entity type it concerns (the type
// empty where none applies) and where.
struct QVGenMarker
{
    QVEnum mName;
    int32_t mSeed = 0;
    QVEnum mType;
    QVVector mPosition;
};
