/*
 * Translates compass sides, whose numbering differs from the storage order, into a room's
 * decoration maps and drops cells from its cell list.
 */
#include "interiors/generator/QVRoomGenResult.h"

#include "runtime/math/QVCompassDir.h"

#include <algorithm>

QVRoomGenResult::WallDecorationMap& QVRoomGenResult::GetWallDecorations(int32_t inCompassSide)
{
    switch (inCompassSide)
    {
    case QVCompassDir::East:
        return mWallDecorations[QV_SIDE_EAST];
    case QVCompassDir::South:
        return mWallDecorations[QV_SIDE_SOUTH];
    case QVCompassDir::West:
        return mWallDecorations[QV_SIDE_WEST];
    // Values other than east, south and west all land here, so the array index stays within the
    // four maps.
    default:
        return mWallDecorations[QV_SIDE_NORTH];
    }
}

void QVRoomGenResult::RemoveCell(const QVGridCoord3D& inCell)
{
    mCells.erase(std::remove(mCells.begin(), mCells.end(), inCell), mCells.end());
}
