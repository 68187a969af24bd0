#pragma once

#include <cstdint>

// One cell of the interior generator's grid: which room or hallway owns it, which corridor
// covers it, whether rooms may use it and the edge, corner and door values the result pass fills.
struct QVInteriorGenCell
{
    // Id of the room node or hallway that owns the cell; 0 = none.
    int32_t mOwner = 0;
    // Distance to the nearest closed cell on the same level (FLT_MAX when none is near).
    float mEdgeDistance = 0.0f;
    // Id of the path whose corridor covers the cell (only while mOwner is 0); 0 = none.
    int32_t mCorridor = 0;
    uint8_t mOpen = 0;
    uint8_t mEntrance = 0;
    uint8_t mSoftEntrance = 0;
    uint8_t mFloorEdge = 0;
    uint8_t mCeilingEdge = 0;
    // Diagonal compass direction (4 to 7) of an angled corner, -1 = none.
    int32_t mCorner = -1;
    // Per compass direction: further cells of the same owner that way.
    int16_t mEdgeRuns[8] = {};
    // Per cardinal direction: size of the door on that side, 0 = none.
    int32_t mDoorSizes[4] = {};
};
