#pragma once

#include "content/records/QVDataWallPattern.h"
#include "interiors/generator/QVWallPatternCell.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/math/QVGridCoord3D.h"

#include <climits>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// One connected stretch of wall faces on one side of a room, as tiles of a wall pattern: each
// tile's key (a grid coordinate at the pattern's decoration resolution) and its place (u, v) on
// the run's flat grid, the extent of those places, and the grid the solver fills.
struct QVWallDecorationRun
{
    // Compass side of the wall seen from the room: 0 north, 1 east, 2 south, 3 west.
    int32_t mSide = 0;
    // Ordered by key, so the tiles are written in one order on every run.
    std::map<QVGridCoord3D, std::pair<int32_t, int32_t>> mTiles;
    int32_t mMinU = INT_MIN;
    int32_t mMinV = INT_MIN;
    int32_t mMaxU = INT_MIN;
    int32_t mMaxV = INT_MIN;
    QVSmartReference<QVDataWallPattern> mpPattern;
    // mGridWidth x mGridHeight cells, index u + v x width.
    std::vector<QVWallPatternCell> mGrid;
    int32_t mGridWidth = 0;
    int32_t mGridHeight = 0;
};
