#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>

// What the interior map says about one cell of a room before its pieces are chosen: per side
// (QVCompassDir 0 to 7) whether a wall stands there, whether a door sits in it and whether a
// Corner piece covers it; which sides carry wall decorations; the cell's tileset; and how much of
// its floor and ceiling exists (-1 none, 0 to 3 one half, 4 whole).
struct QVCellInfo
{
    struct Side
    {
        bool mWall = false;
        bool mDoor = false;
        bool mCornerMark = false;
    };

    Side mSides[8];
    // Only meaningful after a successful gather.
    bool mDecorated[8] = {};
    QVEnum mTileset;
    int32_t mFloorPortion = -1;
    int32_t mCeilingPortion = -1;

    // Every side entry false, no tileset, no floor and no ceiling.
    void Clear()
    {
        for (Side& side : mSides)
            side = Side();
        mTileset = QVEnum();
        mFloorPortion = -1;
        mCeilingPortion = -1;
    }
};
