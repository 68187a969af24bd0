#pragma once

#include "interiors/map/QVRoomDoorLink.h"
#include "interiors/map/QVWallDecorationEntry.h"
#include "interiors/map/QVWallSegment.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>
#include <map>

class QVContentManager;

// One room of an interior map: its cells (in the order they were added) with the halves and
// floors that differ from a whole cell, its tilesets and wall decorations, and what processing
// derives for it (doors, outline, whether it touches the entrance). The per-cell maps are
// ordered by coordinate so that walking them is the same on every run.
class QVInteriorRoom
{
public:
    // Half codes (4 to 7) and floor codes (-1 none, 4 to 7 that half, 8 whole) share
    // QVCompassDir's numbering of the cell's parts.
    static constexpr int32_t QV_WHOLE_CELL = 8;
    static constexpr int32_t QV_NO_FLOOR = -1;

    int32_t mSeed = 0;
    QVArray<QVGridCoord3D> mCoords{1};
    std::map<QVGridCoord3D, int32_t> mCoordPortion;
    std::map<QVGridCoord3D, QVEnum> mTileset;
    std::map<QVGridCoord3D, QVWallDecorationEntry> mDecorationsNorth;
    std::map<QVGridCoord3D, QVWallDecorationEntry> mDecorationsSouth;
    std::map<QVGridCoord3D, QVWallDecorationEntry> mDecorationsEast;
    std::map<QVGridCoord3D, QVWallDecorationEntry> mDecorationsWest;
    std::map<QVGridCoord3D, int32_t> mFloor;
    QVArray<QVRoomDoorLink> mRoomDoors{1};
    QVArray<int32_t> mOpenConnections{1};
    QVArray<QVWallSegment> mOutlineWalls{1};
    QVArray<QVWallSegment> mRoomInteriorWalls{1};
    QVEnum mDefaultTileset;
    QVEnum mFogType;
    QVEnum mWallPattern;
    bool mIsEntrance = false;
    bool mTouchesEntrance = false;
    bool mLeftHanded = false;

    // The half the room owns of the cell (4 to 7), or 8 for a whole cell.
    int32_t GetPortion(const QVGridCoord3D& inCell) const;
    // The floor of the cell: 8 whole, -1 none, 4 to 7 only that half.
    int32_t GetFloor(const QVGridCoord3D& inCell) const;
    // The wall pattern's decoration resolution, read once from the content manager; -1 without
    // a wall pattern or when the content has none of that name.
    int32_t GetDecorationResolution(QVContentManager& ioContent);

private:
    int32_t mDecorationResolution = -1;
};
