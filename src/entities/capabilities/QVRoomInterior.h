#pragma once

#include <cstdint>

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/containers/QVVectorT.h"

class QVEntity;
class QVObject;

// One door of a room's map record: the room on its other side (0: the door leads outside), the
// map door's identifier and the compass side of the room it lies on (0..7).
struct QVRoomDoorRecord
{
    int32_t mNeighbourRoomID = 0;
    int32_t mDoorID = 0;
    int32_t mDirection = -1;
};

// What a room entity reads of its interior map's record of it.
struct QVRoomRecord
{
    int32_t mGridCells = 0;
    QVArray<QVRoomDoorRecord> mDoors{1};
    // Map room identifiers joined to this room without a door.
    QVArray<int32_t> mOpenConnections{1};
    QVEnum mFogName;
    bool mEntrance = false;
    // The room borders the interior's entrance: the scene's visibility walk starts from it.
    bool mTouchesEntrance = false;
    // The room opens to the outside of the interior (set by the map).
    bool mOutsideView = false;
};

// What an interior entity answers its room entities about its owner, its map and its rooms.
// Reached through QVEntity::GetRoomInterior, which is null for an entity that is no interior.
// Gameplay thread only.
class QVRoomInterior
{
public:
    virtual ~QVRoomInterior() = default;

    // The vehicle or building that carries the interior; null when it has none.
    virtual QVEntity* GetInteriorOwner() = 0;
    // The room entity made for the map room identifier; invalid when there is none.
    virtual QVID GetRoomEntityID(int32_t inRoomSeed) const = 0;
    // The map record of the room; false without a map or without a room of that identifier.
    virtual bool GetRoomRecord(int32_t inRoomSeed, QVRoomRecord& outRecord) const = 0;
    // The map's cell size; false without a map.
    virtual bool GetCellSize(QVVector& outCellSize) const = 0;
    // The width in cells of the map door with the identifier; false when the map has no such door.
    virtual bool GetDoorSize(int32_t inDoorID, int32_t& outSize) const = 0;
    // The geometry of the room built from the map by the interior constructor; null without a
    // map or record.
    virtual QVSmartReference<QVObject> BuildRoomGeometry(int32_t inRoomSeed) = 0;
};
