#pragma once

#include <cstdint>

// One distinct 3 x 3 neighbourhood of a wall pattern's grid and how often it occurs. Each
// mask is 1 << (index of the tile in the pattern's tile list) of one position, in the order
// (-1, +1), (0, +1), (+1, +1), (-1, 0), the tile itself, (+1, 0), (-1, -1), (0, -1), (+1, -1)
// as (dx, dy) offsets: the top row first.
struct QVWallPatternNeighbourhood
{
    static constexpr int32_t QV_MASK_COUNT = 9;

    float mCount = 0.0f;
    int32_t mMasks[QV_MASK_COUNT] = {};
};
