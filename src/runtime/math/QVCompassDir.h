#pragma once

#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>

// The eight horizontal directions between neighbouring cells of the interior grid (x east,
// y north). The numbering is stored in interior maps and passed between the generator and the
// map, so it never changes: the four cardinal directions first, then the diagonals.
class QVCompassDir
{
public:
    enum : int32_t
    {
        North = 0,
        East = 1,
        South = 2,
        West = 3,
        NorthEast = 4,
        SouthEast = 5,
        SouthWest = 6,
        NorthWest = 7,
        NoDirection = 8,
    };

    // The grid step of the direction with z = 0; a value outside 0-7 is reported and gives
    // INT_MIN in every component (the "no coordinate").
    static QVGridCoord3D GetGridCoord(int32_t inDirection);
    // The same step without z.
    static void GetGridCoord2D(int32_t inDirection, int32_t& outX, int32_t& outY);
    // North <-> South, East <-> West, NorthEast <-> SouthWest, SouthEast <-> NorthWest; a value
    // outside 0-7 is reported and gives North.
    static int32_t GetOpposite(int32_t inDirection);
    // The two directions at 90 degrees of the same family: first turned counter-clockwise, then
    // clockwise. A value outside 0-7 is reported and leaves both outputs as they were.
    static void GetAdjacents(int32_t inDirection, int32_t& outLeft, int32_t& outRight);
    // Radians counter-clockwise from north seen from above (west is pi/2). 0-7 only.
    static float GetAngle(int32_t inDirection);
    // GetAngle(second) - GetAngle(first) wrapped into [-pi, pi] (both ends possible).
    static float GetAngleBetween(int32_t inFirst, int32_t inSecond);
    // North -> NorthEast, East -> SouthEast, South -> SouthWest, West -> NorthWest; any other
    // value gives NoDirection without a report.
    static int32_t GetClockwiseDiagonal(int32_t inDirection);

    static bool IsValid(int32_t inDirection) { return inDirection >= North && inDirection <= NorthWest; }
};
