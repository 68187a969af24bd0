#pragma once

#include <cstdint>

class QVTerrainNode;

// The four sides of a terrain node, the index of each side everywhere in the terrain code.
enum QVTerrainSide : int32_t
{
    NEIGHBOR_TOP = 0,    // v = v1
    NEIGHBOR_BOTTOM = 1, // v = v0
    NEIGHBOR_LEFT = 2,   // u = u0
    NEIGHBOR_RIGHT = 3,  // u = u1
};

inline constexpr int32_t QV_TERRAIN_SIDE_COUNT = 4;

// One side's neighbour of a terrain node: the node (a stub included) and the number of quarter
// turns between its face frame and ours. Links are not counted: every node unlinks itself from
// its neighbours when it is marked for removal or destroyed.
struct QVTerrainNeighbor
{
    QVTerrainNode* node = nullptr;
    int32_t rotation = 0;
};
