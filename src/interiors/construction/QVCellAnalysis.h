#pragma once

#include "content/interiors/QVTilesetPieceKey.h"
#include "interiors/construction/QVCellInfo.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVContentManager;
class QVInteriorMap;
class QVInteriorRoom;

// Reads a processed interior map cell by cell for the construction: the walls, doors, corner
// marks, decorated sides, tileset and floor and ceiling portions of a cell as its room sees it,
// and from them the piece keys of its walls and corners, including how many storeys a wall runs
// upward so that one tall piece replaces a stack of short ones. Runs on the constructing thread;
// the map is only read (its door lookup is not const).
class QVCellAnalysis
{
public:
    QVCellAnalysis(QVInteriorMap& ioMap, QVContentManager& ioContent) : mrMap(ioMap), mrContent(ioContent) {}

    // False for a cell outside the grid, blocked or empty.
    bool GatherCellInfo(int32_t inX, int32_t inY, int32_t inZ, QVInteriorRoom& ioRoom, QVCellInfo& outInfo);
    // Whether the floor (ceiling) reaches that side of the cell.
    static bool FloorMeetsSide(const QVCellInfo& inInfo, int32_t inSide);
    static bool CeilingMeetsSide(const QVCellInfo& inInfo, int32_t inSide);
    // The portion (-1, 0 to 3, 4) of the four floor bits (inFirstBit, 0x100) or ceiling bits (0x1000).
    static int32_t GetPortion(uint32_t inFlags, uint32_t inFirstBit);
    // How many storeys (at least 1) the wall on the side runs up from the cell.
    int32_t WallRunHeight(QVInteriorRoom& ioRoom, int32_t inX, int32_t inY, int32_t inZ, int32_t inSide, QVEnum inTileset,
                          bool inStop);
    // The key of the wall (or door frame) on a side whose wall is set: NoPiece where the piece of
    // the storey below already spans the cell.
    QVTilesetPieceKey WallPieceKey(QVInteriorRoom& ioRoom, int32_t inX, int32_t inY, int32_t inZ, const QVCellInfo& inInfo,
                                   const QVCellInfo& inBelow, int32_t inSide, int32_t inLimit, bool inSingleStorey);
    // The key of the Corner piece covering the two marked sides.
    QVTilesetPieceKey CornerPieceKey(QVInteriorRoom& ioRoom, int32_t inX, int32_t inY, int32_t inZ, const QVCellInfo& inInfo,
                                     const QVCellInfo& inBelow, int32_t inSideA, int32_t inSideB, int32_t inLimit);

private:
    QVInteriorMap& mrMap;
    QVContentManager& mrContent;
};
