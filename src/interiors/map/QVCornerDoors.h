#pragma once

#include <cstdint>

// The doors (LocalIDs, 0 = none) met at one grid corner (x, y) of a floor: the door on the W
// edge of cell (x, y), the one on its S edge and the one on the diagonal wall inside it. Doors on
// N and E edges are kept as the S and W edges of the neighbouring cells.
struct QVCornerDoors
{
    int32_t mWestDoor = 0;
    int32_t mSouthDoor = 0;
    int32_t mDiagonalDoor = 0;
};
