#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>
#include <map>

// One door of a room as the room pressure reads it in one update: whether its door entity
// exists and how far it is open, the map room behind it and whether its room entity is missing
// (the door leads outside), and where air venting through it comes out.
struct QVRoomPressureDoor
{
    QVID mDoorID = QVID::None();
    bool mDoorPresent = false;
    float mOpenFactor = 0.0f;
    int32_t mNeighbourRoomID = 0;
    bool mLeadsOutside = true;
    // (0, 1, 0), or (0, -1, 0) when the room half a unit along the door's +Y is this room.
    QVVector mVentDirection = QVVector(0.0f, 1.0f, 0.0f);
    // The door's rounded grid position, which names its venting particles.
    QVGridCoord3D mGridPos;

    bool IsOpen() const { return mDoorPresent && mOpenFactor > 0.0f; }
};

// A room entity's doors, in its connection order.
struct QVRoomPressureRoom
{
    QVID mRoomID = QVID::None();
    QVArray<QVRoomPressureDoor> mDoors{1};
};

// The rooms of an interior as one update of its room pressure sees them, by map room
// identifier: a room whose entity is missing is absent. The outside pressure is that of the
// planet at the interior (0 without one).
struct QVRoomPressureLayout
{
    std::map<int32_t, QVRoomPressureRoom> mRooms;
    float mOutside = 0.0f;
};

// Air rushing out through a door in one update, at the strength (0..1] its particles show.
struct QVRoomPressureVent
{
    QVID mDoorID = QVID::None();
    QVGridCoord3D mGridPos;
    float mStrength = 0.0f;
    QVVector mDirection = QVVector(0.0f, 1.0f, 0.0f);
};

// The room fog one update sets: the room entity, its fog type and its new pressure.
struct QVRoomPressureFog
{
    QVID mRoomID = QVID::None();
    QVEnum mFogType;
    float mPressure = 1.0f;
};

// What one update hands the render side.
struct QVRoomPressureOutput
{
    QVArray<QVRoomPressureVent> mVents{1};
    QVArray<QVRoomPressureFog> mFogs{1};
};
