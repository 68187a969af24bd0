/*
 * Fits the map grid to the bounds object named by a path and tests positions against the entrance.
 * SetBoundsPath looks the bounds up and hands them to ResizeToBounds, which lines up the two
 * origins, grows the grid to cover both and re-marks the old cells. Cells, owners, corners, doors
 * and the rooms' cell data must all move by the same delta, or they would stop referring to the
 * same place. The two entrance tests work relative to mOriginVector.
 */
#include "content/manager/QVContentManager.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/core/QVErrorReporter.h"

#include <algorithm>

using Flags = QVInteriorCellFlags;

namespace
{
// An empty cell the bounds mark outside is blocked; a blocked cell they mark inside is empty.
uint32_t Remark(uint32_t inFlags, char inBounds)
{
    if (inBounds != QVInteriorBounds::QV_INSIDE && inFlags == Flags::QV_EMPTY)
        return Flags::QV_BLOCKED;
    if (inBounds == QVInteriorBounds::QV_INSIDE && inFlags == Flags::QV_BLOCKED)
        return Flags::QV_EMPTY;
    // Cells with other flags pass unchanged, so existing room cells survive even where the bounds
    // mark outside.
    return inFlags;
}

QVGridCoord3D Shifted(const QVGridCoord3D& inCell, const QVGridCoord3D& inDelta)
{
    return QVGridCoord3D(inCell.x + inDelta.x, inCell.y + inDelta.y, inCell.z + inDelta.z);
}

template <typename T>
void MoveGrid(QVGridArray3D<T>& ioGrid, int32_t inWidth, int32_t inDepth, int32_t inHeight, const T& inFill,
              const QVGridCoord3D& inDelta)
{
    QVGridArray3D<T> moved(inFill, inWidth, inDepth, inHeight);
    for (int32_t z = 0; z < ioGrid.GetHeight(); ++z)
        for (int32_t y = 0; y < ioGrid.GetDepth(); ++y)
            for (int32_t x = 0; x < ioGrid.GetWidth(); ++x)
                moved.Set(x + inDelta.x, y + inDelta.y, z + inDelta.z, ioGrid.Get(x, y, z, inFill));
    ioGrid = moved;
}

// Map keys cannot be changed in place, so the map is rebuilt. One delta for all keys keeps them
// distinct, so emplace drops no entry.
template <typename V>
void ShiftKeys(std::map<QVGridCoord3D, V>& ioMap, const QVGridCoord3D& inDelta)
{
    std::map<QVGridCoord3D, V> moved;
    for (const auto& [cell, value] : ioMap)
        moved.emplace(Shifted(cell, inDelta), value);
    ioMap.swap(moved);
}

void ShiftSegments(QVArray<QVWallSegment>& ioSegments, const QVGridCoord3D& inDelta)
{
    for (QVWallSegment& segment : ioSegments)
    {
        segment.mBegin = Shifted(segment.mBegin, inDelta);
        segment.mEnd = Shifted(segment.mEnd, inDelta);
    }
}
} // namespace

void QVInteriorMap::SetBoundsPath(QVEnum inPath)
{
    // An unchanged path stops here, so the grid is not fitted a second time.
    if (inPath == mBoundsPath)
        return;
    mBoundsPath = inPath;
    // An empty path detaches the bounds and leaves the grid at its present size.
    if (inPath.IsEmpty())
        return;
    const QVSmartReference<QVRefObject> found = mrContent.GetInteriorBounds(inPath, mGridCellWidth, mGridCellHeight);
    // The cast gives null for a missing object as well as for one of another type; in both cases
    // the grid stays as it is.
    if (const auto* bounds = dynamic_cast<const QVInteriorBounds*>(found.Get()))
        ResizeToBounds(*bounds);
}

void QVInteriorMap::ResizeToBounds(const QVInteriorBounds& inBounds)
{
    const QVGridCoord3D& b = inBounds.GetOriginIndex();
    const QVGridCoord3D& bSize = inBounds.GetDimensions();
    const QVGridCoord3D o = mOriginCoord;
    const int64_t oldSize[3] = {mCells.GetWidth(), mCells.GetDepth(), mCells.GetHeight()};
    // Worked in 64 bits: a map without an origin, or bounds far away, must not overflow into a
    // small grid.
    const int64_t oldOrigin[3] = {o.x, o.y, o.z};
    const int64_t bOrigin[3] = {b.x, b.y, b.z};
    const int64_t bSizes[3] = {bSize.x, bSize.y, bSize.z};
    int64_t origin[3] = {};
    int64_t size[3] = {};
    // The larger origin leaves room for whichever side reaches further before it, and the larger
    // remainder does the same after it. With an old origin of 2 in 10 cells and a bounds origin of
    // 4 in 8 cells, the new origin is 4 and the size 4 + max(8, 4) = 12; old cells 0 to 9 become 2
    // to 11.
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        origin[axis] = std::max(oldOrigin[axis], bOrigin[axis]);
        size[axis] = origin[axis] + std::max(oldSize[axis] - oldOrigin[axis], bSizes[axis] - bOrigin[axis]);
    }
    // A failure on any axis is folded into size[0], so the test below stops before it narrows
    // values that do not fit in 32 bits.
    for (int32_t axis = 0; axis < 3; ++axis)
        if (origin[axis] < INT32_MIN || origin[axis] > INT32_MAX || size[axis] < 0 || size[axis] > INT32_MAX)
            size[0] = -1;
    if (size[0] < 0 || !IsGridSizeAllowed(static_cast<int32_t>(size[0]), static_cast<int32_t>(size[1]),
                                          static_cast<int32_t>(size[2])))
    {
        QV_REPORT_ERROR("Interior bounds " + inBounds.GetName().GetString() + " cannot be fitted to the map grid");
        return;
    }
    const QVGridCoord3D newOrigin(static_cast<int32_t>(origin[0]), static_cast<int32_t>(origin[1]),
                                  static_cast<int32_t>(origin[2]));
    const int32_t w = static_cast<int32_t>(size[0]), d = static_cast<int32_t>(size[1]), h = static_cast<int32_t>(size[2]);

    // With equal origins and an unchanged size, a cell has the same index in the map and in the
    // bounds, so the flags are re-marked in place and nothing is shifted.
    if (newOrigin == o && newOrigin == b && w == mCells.GetWidth() && d == mCells.GetDepth() && h == mCells.GetHeight())
    {
        for (int32_t z = 0; z < h; ++z)
            for (int32_t y = 0; y < d; ++y)
                for (int32_t x = 0; x < w; ++x)
                    SetCell(x, y, z, Remark(GetCellFlags(x, y, z), inBounds.GetCell(x, y, z)));
        return;
    }

    // No component is negative, since the new origin is at least the old one, and delta plus the
    // old size fits the new size, so each old cell has a place in the new grid.
    const QVGridCoord3D delta(newOrigin.x - o.x, newOrigin.y - o.y, newOrigin.z - o.z);
    SetOriginCoord(newOrigin.x, newOrigin.y, newOrigin.z);
    QVGridArray3D<uint32_t> cells(Flags::QV_BLOCKED, w, d, h);
    for (int32_t z = 0; z < mCells.GetHeight(); ++z)
        for (int32_t y = 0; y < mCells.GetDepth(); ++y)
            for (int32_t x = 0; x < mCells.GetWidth(); ++x)
            {
                // The distance from the origin is what both grids share: with a new origin of 4
                // and a bounds origin of 2, map cell 5 reads bounds cell 3.
                const QVGridCoord3D at = Shifted(QVGridCoord3D(x, y, z), delta);
                const char inside = inBounds.GetCell(at.x - newOrigin.x + b.x, at.y - newOrigin.y + b.y,
                                                     at.z - newOrigin.z + b.z);
                cells.Set(at.x, at.y, at.z, Remark(GetCellFlags(x, y, z), inside));
            }
    mCells = cells;
    MoveGrid(mOwners, w, d, h, QVCellOwners(), delta);
    // Corners have one more entry per axis than cells, because the north and east edges of the
    // last cells are stored at y + 1 and x + 1.
    MoveGrid(mCorners, w + 1, d + 1, h + 1, QVCornerDoors(), delta);

    for (QVInteriorDoor& door : mDoors)
    {
        door.mCoordX += delta.x;
        door.mCoordY += delta.y;
        door.mCoordZ += delta.z;
    }
    for (QVInteriorRoom& room : mRooms)
    {
        for (QVGridCoord3D& cell : room.mCoords)
            cell = Shifted(cell, delta);
        ShiftKeys(room.mCoordPortion, delta);
        ShiftKeys(room.mTileset, delta);
        ShiftKeys(room.mDecorationsNorth, delta);
        ShiftKeys(room.mDecorationsSouth, delta);
        ShiftKeys(room.mDecorationsEast, delta);
        ShiftKeys(room.mDecorationsWest, delta);
        ShiftKeys(room.mFloor, delta);
        ShiftSegments(room.mOutlineWalls, delta);
        ShiftSegments(room.mRoomInteriorWalls, delta);
    }
}

// The doorway is a box one cell deep on the inner, positive y side of the origin, with a small
// allowance below the floor. Its half width and height are the ones OpenEntrance stores.
bool QVInteriorMap::IsInEntranceDoorway(const QVVector& inPosition) const
{
    const QVVector g = GetGridPosForPosition(inPosition);
    const QVVector a(g.x - mOriginVector.x, g.y - mOriginVector.y, g.z - mOriginVector.z);
    const float hw = mEntranceHalfWidth;
    return a.x >= -hw && a.x <= hw && a.y >= 0.0f && a.y <= 1.0f && a.z >= -0.15f && a.z <= mEntranceHeight;
}

bool QVInteriorMap::IsBeforeEntrance(const QVVector& inPosition) const
{
    const QVVector g = GetGridPosForPosition(inPosition);
    const QVVector a(g.x - mOriginVector.x, g.y - mOriginVector.y, g.z - mOriginVector.z);
    // The zone in front is 5% wider than the doorway: a half width of 1 accepts x from -1.05 to
    // 1.05. At y = 0 both tests can hold.
    const float hw = 1.05f * mEntranceHalfWidth;
    return a.x >= -hw && a.x <= hw && a.y >= -10.0f && a.y <= 0.0f && a.z >= -0.15f && a.z <= mEntranceHeight;
}
