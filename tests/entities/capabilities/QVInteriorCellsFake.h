/*
 * Answers interior-map queries from plain public fields that a test fills in beforehand. The
 * constructor sizes three parallel per-cell arrays from the dimensions, and the cell queries check
 * the coordinates before turning them into one shared flat index. The room list is separate from
 * the cells: filling cells with a room adds no entry to it, so a test sets up both.
 */
#pragma once

#include "entities/capabilities/QVInteriorCells.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>
#include <vector>

// An interior map reduced to what the air and the fire read: rooms with their fog and outside
// doors, a bounds grid (every cell inside unless marked), the room owning each whole cell, cell
// flags, and the room tiles a random draw answers in turn (counted).
class QVInteriorCellsFake : public QVInteriorCells
{
public:
    struct Room
    {
        int32_t mID = 0;
        QVEnum mFog;
        bool mOutsideDoor = false;
    };

    // Count() reads mDimensions while the arrays are being built, so mDimensions must stay
    // declared before them. Cells start with room 0, no flags and inside.
    QVInteriorCellsFake(int32_t inWidth, int32_t inDepth, int32_t inHeight)
        : mDimensions(inWidth, inDepth, inHeight), mRoomOf(Count(), 0), mFlags(Count(), 0u), mInside(Count(), true)
    {
    }

    // The cells of the rectangle (inclusive) on the layer belong wholly to the room.
    void FillRoom(int32_t inRoom, int32_t inX0, int32_t inY0, int32_t inX1, int32_t inY1, int32_t inZ = 0)
    {
        // Neither the rectangle nor the layer is checked, so both must lie within the grid; an x
        // equal to the width would land in the next row.
        for (int32_t y = inY0; y <= inY1; ++y)
            for (int32_t x = inX0; x <= inX1; ++x)
                mRoomOf[Index(x, y, inZ)] = inRoom;
    }

    int32_t GetMapRoomCount() const override { return static_cast<int32_t>(mRooms.size()); }
    // Takes a position in mRooms, not a room ID, and does not check it.
    int32_t GetMapRoomID(int32_t inIndex) const override { return mRooms[inIndex].mID; }
    QVEnum GetMapRoomFog(int32_t inIndex) const override { return mRooms[inIndex].mFog; }
    bool HasOutsideDoor(int32_t inIndex) const override { return mRooms[inIndex].mOutsideDoor; }
    const QVVector& GetGridSize() const override { return mCellSize; }
    QVVector GetOriginPos() const override { return mOrigin; }
    QVVector GetGridExtents() const override
    {
        return QVVector(static_cast<float>(mDimensions.x), static_cast<float>(mDimensions.y),
                        static_cast<float>(mDimensions.z));
    }
    int32_t GetDefaultFloor() const override { return 0; }
    QVVector GetGridPosForPosition(const QVVector& inPosition) const override
    {
        // The origin is added, not subtracted, and the result keeps its fraction: with the default
        // cell size and origin, (5, 4, 3) gives (2.5, 2, 1).
        return QVVector((inPosition.x + mOrigin.x) / mCellSize.x, (inPosition.y + mOrigin.y) / mCellSize.y,
                        (inPosition.z + mOrigin.z) / mCellSize.z);
    }
    QVVector GetRandomOpenGridPos(int32_t, QVRandom&) const override
    {
        // Two tiles come out as 0, 1, 0 and so on; the empty check also avoids a modulo by zero,
        // and such a draw still counts.
        const QVVector tile = mTiles.empty() ? QVVector(-1.0f, -1.0f, 0.0f) : mTiles[mDraws % mTiles.size()];
        ++mDraws;
        return tile;
    }
    bool GetBoundsDimensions(QVGridCoord3D& outDimensions) const override
    {
        // The dimensions are written even when the result is false.
        outDimensions = mDimensions;
        return mHasBounds;
    }
    bool IsInsideBounds(int32_t inX, int32_t inY, int32_t inZ) const override
    {
        return Contains(inX, inY, inZ) && mInside[Index(inX, inY, inZ)];
    }
    int32_t GetWholeCellRoom(int32_t inX, int32_t inY, int32_t inZ) const override
    {
        // 0 means either outside the grid or a cell no room owns.
        return Contains(inX, inY, inZ) ? mRoomOf[Index(inX, inY, inZ)] : 0;
    }
    uint32_t GetCellFlags(int32_t inX, int32_t inY, int32_t inZ) const override
    {
        return Contains(inX, inY, inZ) ? mFlags[Index(inX, inY, inZ)] : 0x80000u;
    }

    bool Contains(int32_t inX, int32_t inY, int32_t inZ) const
    {
        return inX >= 0 && inY >= 0 && inZ >= 0 && inX < mDimensions.x && inY < mDimensions.y && inZ < mDimensions.z;
    }
    size_t Index(int32_t inX, int32_t inY, int32_t inZ) const
    {
        // x runs fastest, then y, then z: in a 4 x 3 x 2 grid, (1, 2, 1) gives 1 + 4 * (2 + 3 * 1)
        // = 21.
        return static_cast<size_t>(inX + mDimensions.x * (inY + mDimensions.y * inZ));
    }
    size_t Count() const
    {
        return static_cast<size_t>(mDimensions.x) * static_cast<size_t>(mDimensions.y) *
               static_cast<size_t>(mDimensions.z);
    }

    std::vector<Room> mRooms;
    // Changing this after construction does not resize the cell arrays.
    QVGridCoord3D mDimensions;
    std::vector<int32_t> mRoomOf;
    std::vector<uint32_t> mFlags;
    std::vector<bool> mInside;
    bool mHasBounds = true;
    QVVector mCellSize = QVVector(2.0f, 2.0f, 3.0f);
    QVVector mOrigin = QVVector(0.0f, 0.0f, 0.0f);
    std::vector<QVVector> mTiles;
    // Mutable because the const draw advances it.
    mutable size_t mDraws = 0;
};
