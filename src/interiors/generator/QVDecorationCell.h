#pragma once

#include <cstdint>

// Wall bits of a decoration cell: which side of the cell is solid. A diagonal wall runs corner
// to corner and replaces the two straight walls of its corner.
enum QVDecorationWallFlag : int32_t
{
    QV_DECORATION_WALL_NORTH = 1,       // the face y = 1
    QV_DECORATION_WALL_SOUTH = 2,       // the face y = 0
    QV_DECORATION_WALL_WEST = 4,        // the face x = 0
    QV_DECORATION_WALL_EAST = 8,        // the face x = 1
    QV_DECORATION_WALL_SOUTHWEST = 16,  // the half x + y < 1
    QV_DECORATION_WALL_NORTHWEST = 32,  // the half y > x
    QV_DECORATION_WALL_SOUTHEAST = 64,  // the half x > y
    QV_DECORATION_WALL_NORTHEAST = 128, // the half x + y > 1
};

// One cell of a room's decoration grid (room-local, covering the room's bounding box).
struct QVDecorationCell
{
    uint8_t mInRoom = 0;
    // The cell below (above) belongs to the room too: this cell has no floor (ceiling).
    uint8_t mRoomBelow = 0;
    uint8_t mRoomAbove = 0;
    // In front of a door: only floor items may stand here.
    uint8_t mKeptClear = 0;
    // The depth a wall takes from the cell, measured from the cell face, as a fraction of the
    // cell width.
    float mWallDepthRatio = 0.0f;
    int32_t mWallFlags = 0;
};
