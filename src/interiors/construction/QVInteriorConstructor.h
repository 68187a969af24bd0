#pragma once

#include "content/interiors/QVTilesetPieceKey.h"
#include "interiors/map/QVWallDecorationEntry.h"
#include "interiors/tilesets/QVTilesetPieces.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>
#include <map>

class QVContentManager;
class QVInteriorMap;
class QVInteriorRoom;
class QVObject;

// Turns a processed interior map into object trees of tileset pieces: the physics tree of the
// whole interior (one child per room) that the interior entity puts under its physics holder,
// and the render tree of one room, requested by room ID or, for the map view, per storey. Each
// room becomes one object with one child per grid cell carrying the cell's floor, ceiling,
// walls, corner and inner caps, plus one child holding the caps of its wall ends.
//
// Every call builds new objects from clones of the content manager's piece stores; nothing is
// kept between calls. Runs on the calling thread and only reads the map (whose door lookup and
// decoration resolution cache are not const), which must not change during a construction.
class QVInteriorConstructor
{
public:
    explicit QVInteriorConstructor(QVContentManager& ioContent) : mrContent(ioContent), mPieces(ioContent) {}

    // The physics tree of the whole interior: a new root with the physics build of every room, in
    // map order.
    QVSmartReference<QVObject> ConstructInteriorPhysics(QVInteriorMap& ioMap);
    // The tree of one room (render or physics pieces), placed by the map's origin transform.
    QVSmartReference<QVObject> ConstructRoom(QVInteriorRoom& ioRoom, bool inPhysics, QVInteriorMap& ioMap);
    // The render tree of a room up to a storey (counted from the map's ground storey).
    QVSmartReference<QVObject> ConstructRoomToFloor(QVInteriorRoom& ioRoom, int32_t inStorey, QVInteriorMap& ioMap);
    // The render tree of the first room with the ID; null when there is none.
    QVSmartReference<QVObject> ConstructRoomID(QVInteriorMap* ioMap, int32_t inRoomID);
    // The map view of one storey for the room numbered inIndex (from 1): the room and the rooms
    // connected to it up to the storey, or, when the room lies wholly above it, the room faded
    // out. An empty root without a map or for an index outside 1 .. room count.
    QVSmartReference<QVObject> ConstructFloorRoomIndex(QVInteriorMap* ioMap, int32_t inIndex, int32_t inStorey);
    // The cell's object with its pieces; null for a cell outside the grid or empty. inLimit is the
    // number of storeys a piece may reach upward from the cell.
    QVSmartReference<QVObject> ConstructCell(QVInteriorMap& ioMap, int32_t inX, int32_t inY, int32_t inZ,
                                             QVInteriorRoom& ioRoom, bool inPhysics, int32_t inLimit);

private:
    using DecorationMap = std::map<QVGridCoord3D, QVWallDecorationEntry>;

    void ConstructConnectedRooms(QVObject& ioRoot, QVInteriorMap& ioMap, QVInteriorRoom* ioRoom, int32_t inStorey,
                                 QVArray<const QVInteriorRoom*>& ioVisited);
    // The room's cells and wall caps, all of them or (inLimited) those up to the storey.
    QVSmartReference<QVObject> ConstructRoomCells(QVInteriorRoom& ioRoom, bool inPhysics, QVInteriorMap& ioMap,
                                                  bool inLimited, int32_t inStorey);
    void PlaceWallPiece(const DecorationMap& inDecorations, int32_t inResolution, const QVGridCoord3D& inCell,
                        const QVGridCoord3D& inAxisSteps, const QVTilesetPieceKey& inKey, bool inPhysics,
                        const QVVector& inOffset, const QVVector& inSize, float inYaw, QVObject& ioParent);

    QVContentManager& mrContent;
    // The piece lookup with its fallbacks (it builds missing height variants on first use).
    QVTilesetPieces mPieces;
};
