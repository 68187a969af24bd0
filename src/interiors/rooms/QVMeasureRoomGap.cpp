/*
 * Walks cell by cell from one room's position to the other's and keeps a running count of the
 * empty cells met, reduced where the rooms overlap.
 */
#include "interiors/rooms/QVMeasureRoomGap.h"

#include "interiors/rooms/QVRoomShape.h"

#include <cstdlib>

float QVMeasureRoomGap(const QVGridCoord3D& inFrom, const QVRoomShape& inA, const QVGridCoord3D& inTo,
                       const QVRoomShape& inB)
{
    // Steps never change z, so a walk between storeys would never arrive.
    if (inFrom.z != inTo.z)
        return 0.0f;
    // One-cell rooms at x 0 and 3: cell 0 gives 0, cells 1 and 2 add 1, answer 2.
    float value = 0.0f;
    QVGridCoord3D p = inFrom;
    while (p != inTo)
    {
        const bool inRoomA = inA.IsInRoom(p - inFrom);
        const bool inRoomB = inB.IsInRoom(p - inTo);
        if (inRoomA && inRoomB)
            value -= 1.0f;
        else if (inRoomA)
            value = 0.0f;
        else if (!inRoomB)
            value += 1.0f;
        const int32_t dx = inTo.x - p.x;
        const int32_t dy = inTo.y - p.y;
        if (std::abs(dy) >= std::abs(dx))
            p.y += dy > 0 ? 1 : -1;
        else
            p.x += dx > 0 ? 1 : -1;
    }
    return value;
}
