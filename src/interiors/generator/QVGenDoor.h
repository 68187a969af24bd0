#pragma once

#include "runtime/core/QVEnum.h"
#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>

// A door the interior generator chose between two rooms (or a hallway and a room): the door's
// entity type and its DoorSize, its cell in room A and the side of that cell facing room B.
struct QVGenDoor
{
    QVEnum mType;
    int32_t mSize = 0;
    QVGridCoord3D mCell;
    // Compass direction 0-3 from mCell towards room B.
    int32_t mDirection = 0;
    int32_t mRoomA = 0;
    int32_t mRoomB = 0;
};
