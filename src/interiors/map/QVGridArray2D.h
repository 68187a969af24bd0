#pragma once

#include "interiors/map/QVGridArray3D.h"

#include <cstdint>

// A width x height block of integers kept flat, element (x, y) at x + width * y: the per-cell
// layers a hand-made grid file brings beside the cell values. Outside coordinates read the
// caller's fallback; writes there are dropped.
class QVGridArray2D
{
public:
    QVGridArray2D() = default;
    QVGridArray2D(int32_t inFill, int32_t inWidth, int32_t inHeight) : mCells(inFill, inWidth, inHeight, 1) {}

    int32_t Get(int32_t inX, int32_t inY, int32_t inOutside) const { return mCells.Get(inX, inY, 0, inOutside); }
    void Set(int32_t inX, int32_t inY, int32_t inValue) { mCells.Set(inX, inY, 0, inValue); }
    int32_t GetWidth() const { return mCells.GetWidth(); }
    int32_t GetHeight() const { return mCells.GetDepth(); }

private:
    QVGridArray3D<int32_t> mCells;
};
