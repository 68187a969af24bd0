#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"

#include <cstdint>

class QVContentManager;
class QVInteriorMap;
class QVInteriorRoom;
class QVObject;
class QVTilesetPieces;
struct QVWallSegment;

// Covers the open edges that plain wall pieces leave where a room's walls turn outward or end
// freely: walks the room's outline and interior wall segments, measures at each segment end the
// angle to the next wall leaving that grid vertex, and places the matching cap piece (Cap225 to
// Cap360 and their mirrored forms). Caps always come from the render store, also for physics.
class QVWallCaps
{
public:
    // No storey limit: every vertex gets its cap.
    static constexpr int32_t QV_NO_STOREY_LIMIT = 10000000;

    QVWallCaps(QVInteriorMap& ioMap, QVTilesetPieces& ioPieces) : mrMap(ioMap), mrPieces(ioPieces) {}

    // A new object holding all caps of the room at vertices up to origin z + inStoreyLimit.
    QVSmartReference<QVObject> ConstructWallCaps(const QVInteriorRoom& inRoom, int32_t inStoreyLimit);
    // The caps at one end of each segment: the second point (from-first false, looking back
    // along the segment) or the first point (from-first true, looking forward).
    void ConstructOutlineCaps(QVObject& ioParent, const QVArray<QVWallSegment>& inSegments, const QVInteriorRoom& inRoom,
                              int32_t inStoreyLimit, bool inFromFirst);
    // The cap of a vertex for a turn value (4, 6, 7 or 8) seen along direction inDirection; null
    // when there is no piece.
    QVSmartReference<QVObject> ConstructCap(const QVInteriorRoom& inRoom, int32_t inX, int32_t inY, int32_t inZ,
                                            int32_t inTurn, int32_t inDirection);
    // The smallest angle (in (0, 2 pi]) from inDirection to a wall leaving the vertex, or
    // FLT_MAX when no wall leaves it.
    float SmallestTurn(int32_t inX, int32_t inY, int32_t inZ, int32_t inDirection) const;
    // The turn value of a smallest angle: 4, 6, 7 or 8, or 0 when no cap belongs there.
    static int32_t TurnForAngle(float inAngle);

private:
    QVInteriorMap& mrMap;
    QVTilesetPieces& mrPieces;
};
