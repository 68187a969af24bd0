#pragma once

#include "interiors/map/QVWallDecorationEntry.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// One room or hallway of a finished interior layout: its cells, extent, the cells where it touches
// its neighbours, and what it asks for (tileset, door type, fog, wall pattern). The generator
// builds these from its filled grid; the interior map imports them.
class QVRoomGenResult : public QVRefObject
{
public:
    // A cell of this result and the touching cell of a neighbour.
    using CellPair = std::pair<QVGridCoord3D, QVGridCoord3D>;
    // Wall decoration tiles of one side, by tile key.
    using WallDecorationMap = std::map<QVGridCoord3D, QVWallDecorationEntry>;

    // The four sides in the order the wall decoration maps are kept.
    enum Side : int32_t
    {
        QV_SIDE_NORTH = 0,
        QV_SIDE_SOUTH = 1,
        QV_SIDE_EAST = 2,
        QV_SIDE_WEST = 3,
    };

    // The wall decoration map of a compass side (0 north, 1 east, 2 south, 3 west).
    WallDecorationMap& GetWallDecorations(int32_t inCompassSide);
    // Removes every entry equal to the cell (later entries move down).
    void RemoveCell(const QVGridCoord3D& inCell);

    // Room node id, or a fresh id for a hallway.
    int32_t mID = 0;
    // The corridor ids merged into a hallway (empty for a room).
    std::vector<int32_t> mNames;
    int32_t mSeed = 0;
    QVVector mColor;
    QVEnum mTileset;
    QVEnum mDoorType;
    QVEnum mFog;
    QVEnum mWallPattern;
    // In scan order: z, then y, then x.
    std::vector<QVGridCoord3D> mCells;
    WallDecorationMap mWallDecorations[4];
    QVGridCoord3D mCentroid = QVGridCoord3D::None();
    QVGridCoord3D mMinimum = QVGridCoord3D::None();
    QVGridCoord3D mMaximum = QVGridCoord3D::None();
    // Per neighbouring owner id: the pairs of touching cells.
    std::map<int32_t, std::vector<CellPair>> mBoundaries;
    bool mAngledCorners = true;
    bool mHallway = false;
};
