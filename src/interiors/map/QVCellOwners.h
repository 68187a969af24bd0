#pragma once

#include <cstdint>

// Which room (by seed, 0 = none) owns each of the four triangles the two diagonals cut a cell
// into. A whole cell has one seed in all four; a half has it in the half's two triangles.
struct QVCellOwners
{
    int32_t mNorth = 0;
    int32_t mSouth = 0;
    int32_t mWest = 0;
    int32_t mEast = 0;
};
