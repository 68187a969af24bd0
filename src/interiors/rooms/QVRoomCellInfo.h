#pragma once

// What a room shape knows of one cell: whether it is inside (state > 0), its normalised distance
// outside the shape's border (0 or less inside), its random draw and how strongly the room keeps
// growing from it towards each side.
struct QVRoomCellInfo
{
    float mState = 0.0f;
    float mDistance = 0.0f;
    float mRandom = 0.0f;
    float mGrowthNorth = 0.0f;
    float mGrowthEast = 0.0f;
    float mGrowthSouth = 0.0f;
    float mGrowthWest = 0.0f;
};
