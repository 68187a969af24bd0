#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>

// The air of one room in a room pressure table: the map room identifier it was made for, the fog
// type the render side colours the room with, the pressure from 0 (vacuum) to 1 (full air) and
// whether the room was joined to a breach by open doors in the update that wrote the entry.
struct QVRoomPressureEntry
{
    int32_t mRoomSeed = 0;
    QVEnum mFogType;
    float mAirPressure = 1.0f;
    bool mDepressurizing = false;
};
