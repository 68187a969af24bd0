#pragma once

#include "runtime/math/QVCompassDir.h"

#include <cstdint>

// One door of a room: the room on its other side (0 = the outside), the door's LocalID and the
// compass side of this room the door lies on.
struct QVRoomDoorLink
{
    int32_t mOtherRoomID = 0;
    int32_t mDoorLocalID = 0;
    int32_t mDirection = QVCompassDir::NoDirection;

    bool operator==(const QVRoomDoorLink&) const = default;
};
