#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>

class QVInteriorMap;
class QVObject;

// The cells of an interior's hull: a 3-D grid (x, y horizontal, z layers) of cells that are
// inside (free for rooms), solid (the hull's mesh passes through them) or outside. Built once
// per name from the hull model's physics mesh by probing one cell-sized box per cell in a
// physics world of its own, then flooding the outside in from the grid's vertical edges with the
// doorway in front of the interior's root held shut. Read-only once built.
class QVInteriorBounds : public QVRefObject
{
public:
    static constexpr char QV_INSIDE = 0;
    static constexpr char QV_SOLID = 1;
    static constexpr char QV_OUTSIDE = 2;
    // The grid never reaches beyond these cells (each limit is logged when met).
    static constexpr int32_t QV_MIN_X = -100;
    static constexpr int32_t QV_MIN_Y = -50;
    static constexpr int32_t QV_MIN_Z = -50;
    static constexpr int32_t QV_MAX_X = 100;
    static constexpr int32_t QV_MAX_Y = 100;
    static constexpr int32_t QV_MAX_Z = 50;

    QVInteriorBounds();

    // Builds the grid from the hull's physics mesh (inMesh: its root must be a physics body with
    // a shape, else the grid stays empty) placed so that the root node (inRoot, null: reported,
    // identity) sits at the world origin; the root's vector scale x and z give the doorway's half
    // width and height in cells. The cells from inMin to inMax (cell coordinates, inclusive
    // after rounding outwards) are always inside. Cells are inWidth x inWidth x inHeight.
    void Create(QVEnum inName, int32_t inWidth, int32_t inHeight, const QVVector& inMin, const QVVector& inMax,
                QVObject* inMesh, QVObject* inRoot);
    // Bounds of an interior map (an entrance map): its origin, cell size and grid sizes, every
    // cell of a room inside and every other cell outside. Without a map (none was stored under
    // the name) the grid stays empty, with a report.
    void CreateFromMap(QVEnum inName, const QVInteriorMap* inMap);

    // The value of a cell by grid index; outside for any index beyond the grid.
    char GetCell(int32_t inX, int32_t inY, int32_t inZ) const;
    // Marks every inside cell reachable from the grid's vertical edges as outside; solid and
    // outside cells stop the fill.
    static void FloodOutside(QVArray<char>& ioCells, const QVGridCoord3D& inDimensions);

    QVEnum GetName() const { return mName; }
    const QVVector& GetCellSize() const { return mCellSize; }
    const QVGridCoord3D& GetOriginIndex() const { return mOriginIndex; }
    const QVVector& GetOriginOffset() const { return mOriginOffset; }
    const QVGridCoord3D& GetDimensions() const { return mDimensions; }
    const QVArray<char>& GetCells() const { return mCells; }
    int32_t GetEntranceHalfWidth() const { return mEntranceHalfWidth; }
    int32_t GetEntranceHeight() const { return mEntranceHeight; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }

private:
    QVEnum mName;
    QVVector mCellSize;
    QVGridCoord3D mOriginIndex;
    QVVector mOriginOffset;
    QVArray<char> mCells{1};
    QVGridCoord3D mDimensions;
    int32_t mEntranceHalfWidth = 0;
    int32_t mEntranceHeight = 0;
    int32_t mWidth = 2;
    int32_t mHeight = 3;
};
