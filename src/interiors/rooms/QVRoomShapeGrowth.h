#pragma once

#include <cstdint>

class QVGenAgent;
class QVRoomShape;

// Grows a room's shape to its final cells in the generator's order: when it has no cells yet,
// the cell records are cleared and flooded from the origin with EvaluateCell (North, West,
// East, South, and the storeys below and above within the room's height); then the outline;
// then outline count x growth chance (truncated) growth starts, the n-th taken with
// (agent seed, n + 85690), each grown outwards with GrowCell (the start at -FLT_MAX, every
// neighbour with the growth towards its side); last Finalize.
class QVRoomShapeGrowth
{
public:
    // Returns the number of cells evaluated or grown (the work done).
    static int32_t Grow(QVRoomShape& ioShape, QVGenAgent& ioAgent);
};
