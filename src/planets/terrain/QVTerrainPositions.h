#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>
#include <vector>

// The double-precision world positions (planet frame) of a terrain node's vertex grid, row-major;
// shared by reference with the gameplay context, which answers terrain queries from them.
class QVTerrainPositions : public QVRefObject
{
public:
    // An n x n grid of zero positions.
    explicit QVTerrainPositions(int32_t inSize) : mWidth(inSize), mHeight(inSize), mPositions(static_cast<size_t>(inSize) * inSize) {}

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    QVPreciseVector& At(int32_t inColumn, int32_t inRow) { return mPositions[static_cast<size_t>(inRow) * mWidth + inColumn]; }
    const QVPreciseVector& At(int32_t inColumn, int32_t inRow) const
    {
        return mPositions[static_cast<size_t>(inRow) * mWidth + inColumn];
    }

private:
    int32_t mWidth;
    int32_t mHeight;
    std::vector<QVPreciseVector> mPositions;
};
