#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>

// A door of an interior map, on the W edge (direction 3), the S edge (2) or the diagonal wall
// (-1) of its cell. DoorSize comes from the door's entity type when the door is added and is
// not saved.
struct QVInteriorDoor
{
    static constexpr int32_t QV_DIAGONAL = -1;

    int32_t mLocalID = 0;
    QVEnum mType;
    int32_t mDoorSize = 1;
    int32_t mCoordX = INT32_MIN;
    int32_t mCoordY = INT32_MIN;
    int32_t mCoordZ = INT32_MIN;
    int32_t mDirection = 0;
    bool mIsEntrance = false;
};
