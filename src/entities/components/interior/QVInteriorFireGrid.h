#pragma once

#include "entities/components/interior/QVInteriorFireCell.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"

#include <cfloat>
#include <cstdint>

// One of the two grids of an interior's fire: the cells (x fastest, then y, then z) and what the
// sweep that produced the grid found: whether anything burned or was under an extinguishing
// timer, the sum and number of burning cells, and the strongest fire nearest to the player.
struct QVInteriorFireGrid
{
    QVArray<QVInteriorFireCell> mCells{1};
    int32_t mWidth = 0;
    int32_t mDepth = 0;
    int32_t mHeight = 0;
    bool mOnFire = false;
    bool mExtinguishing = false;
    float mFireAmount = 0.0f;
    float mFireCount = 0.0f;
    float mClosestStrength = 0.0f;
    float mClosestDistance = FLT_MAX;
    QVVector mClosestFireGridPos = QVVector(0.0f, 0.0f, 0.0f);

    bool Contains(int32_t inX, int32_t inY, int32_t inZ) const
    {
        return inX >= 0 && inY >= 0 && inZ >= 0 && inX < mWidth && inY < mDepth && inZ < mHeight;
    }
    int32_t GetIndex(int32_t inX, int32_t inY, int32_t inZ) const { return inX + mWidth * (inY + mDepth * inZ); }
    // The cell at the coordinate; null outside the grid.
    QVInteriorFireCell* Find(int32_t inX, int32_t inY, int32_t inZ)
    {
        return Contains(inX, inY, inZ) ? &mCells[GetIndex(inX, inY, inZ)] : nullptr;
    }
    const QVInteriorFireCell* Find(int32_t inX, int32_t inY, int32_t inZ) const
    {
        return Contains(inX, inY, inZ) ? &mCells[GetIndex(inX, inY, inZ)] : nullptr;
    }
    bool IsValid(int32_t inX, int32_t inY, int32_t inZ) const
    {
        const QVInteriorFireCell* cell = Find(inX, inY, inZ);
        return cell && cell->mValid;
    }
    // What a sweep finds starts empty.
    void ResetStatistics()
    {
        mOnFire = false;
        mExtinguishing = false;
        mFireAmount = 0.0f;
        mFireCount = 0.0f;
        mClosestStrength = 0.0f;
        mClosestDistance = FLT_MAX;
        mClosestFireGridPos = QVVector(0.0f, 0.0f, 0.0f);
    }
};
