/*
 * Turns the flags, doors and decorations of a map cell into a QVCellInfo, and that into the keys
 * that pick wall and corner pieces. GatherCellInfo does the reading; the key methods take its
 * result for a cell and for the cell below, then look upwards through WallRunHeight. A key says
 * either that a piece from below already covers the cell, or how many storeys a new piece spans
 * and whether it meets a floor and a ceiling. Nothing is remembered between calls.
 */
#include "interiors/construction/QVCellAnalysis.h"

#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorRoom.h"
#include "interiors/tilesets/QVTilesetPieceKind.h"
#include "runtime/math/QVCompassDir.h"

#include <algorithm>

namespace
{
using Flags = QVInteriorCellFlags;

// The wall bit of each side, in QVCompassDir order.
constexpr uint32_t QV_SIDE_WALL_BITS[8] = {0x1, 0x8, 0x2, 0x4, 0x10, 0x20, 0x80, 0x40};

// The sides each portion reaches (QVFloorMeetsSide's table), in QVCompassDir order.
bool PortionMeetsSide(int32_t inPortion, int32_t inSide)
{
    static constexpr bool table[8][5] = {
        {true, false, false, true, true},  // North: 0, 3, 4
        {true, true, false, false, true},  // East: 0, 1, 4
        {false, true, true, false, true},  // South: 1, 2, 4
        {false, false, true, true, true},  // West: 2, 3, 4
        {true, false, false, false, true}, // NorthEast: 0, 4
        {false, true, false, false, true}, // SouthEast: 1, 4
        {false, false, true, false, true}, // SouthWest: 2, 4
        {false, false, false, true, true}, // NorthWest: 3, 4
    };
    // A portion of -1 (nothing there) meets no side and must not reach the table as an index.
    if (inSide < 0 || inSide > 7 || inPortion < 0 || inPortion > 4)
        return false;
    return table[inSide][inPortion];
}

bool IsDiagonal(int32_t inSide)
{
    return inSide >= QVCompassDir::NorthEast && inSide <= QVCompassDir::NorthWest;
}

QVEnum TilesetAt(const QVInteriorRoom& inRoom, const QVGridCoord3D& inCell)
{
    const auto found = inRoom.mTileset.find(inCell);
    return found != inRoom.mTileset.end() ? found->second : inRoom.mDefaultTileset;
}
} // namespace

// A set bit takes part of the floor or ceiling away: all four leave nothing, none leaves the
// whole. With two or three bits the first matching test decides, so the order of the tests
// matters. For the floor, 0x200 gives 3, while 0x900 holds 0x100 and 0x800 and gives 0 because
// 0x800 is tested first.
int32_t QVCellAnalysis::GetPortion(uint32_t inFlags, uint32_t inFirstBit)
{
    const uint32_t b1 = inFirstBit, b2 = inFirstBit << 1, b4 = inFirstBit << 2, b8 = inFirstBit << 3;
    const uint32_t all = b1 | b2 | b4 | b8;
    if ((inFlags & all) == all)
        return -1;
    if (inFlags & b8)
        return 0;
    if (inFlags & b2)
        return 3;
    if (inFlags & b4)
        return 1;
    if (inFlags & b1)
        return 2;
    return 4;
}

bool QVCellAnalysis::FloorMeetsSide(const QVCellInfo& inInfo, int32_t inSide)
{
    return PortionMeetsSide(inInfo.mFloorPortion, inSide);
}

bool QVCellAnalysis::CeilingMeetsSide(const QVCellInfo& inInfo, int32_t inSide)
{
    return PortionMeetsSide(inInfo.mCeilingPortion, inSide);
}

// On false outInfo is left as it was passed in, so a caller that reads it regardless must clear it
// beforehand.
bool QVCellAnalysis::GatherCellInfo(int32_t inX, int32_t inY, int32_t inZ, QVInteriorRoom& ioRoom, QVCellInfo& outInfo)
{
    if (inX < 0 || inY < 0 || inZ < 0 || inX >= mrMap.GetGridWidth() || inY >= mrMap.GetGridDepth() ||
        inZ >= mrMap.GetGridHeight())
        return false;
    const uint32_t flags = mrMap.GetCellFlagsForRoom(ioRoom.mSeed, inX, inY, inZ);
    if (flags & (Flags::QV_EMPTY | Flags::QV_BLOCKED))
        return false;
    // Clear leaves mDecorated alone, which is why those flags are reset separately further down.
    outInfo.Clear();
    outInfo.mFloorPortion = GetPortion(flags, Flags::QV_FLOOR_NE);
    outInfo.mCeilingPortion = GetPortion(flags, Flags::QV_CEILING_NE);
    for (int32_t side = 0; side < 8; ++side)
    {
        QVCellInfo::Side& entry = outInfo.mSides[side];
        entry.mWall = (flags & QV_SIDE_WALL_BITS[side]) != 0;
        const int32_t key = mrMap.GetCellDoorID(inX, inY, inZ, side);
        // Every door of the map stands in a frame in its wall (the map keeps no other kind of
        // door), so a door keeps the side's wall.
        entry.mDoor = key != 0 && mrMap.FindDoor(key) != nullptr;
    }
    const QVGridCoord3D cell{inX, inY, inZ};
    outInfo.mTileset = TilesetAt(ioRoom, cell);

    for (bool& decorated : outInfo.mDecorated)
        decorated = false;
    const int32_t r = ioRoom.GetDecorationResolution(mrContent);
    // A room without a wall pattern (resolution -1) has no decorations to find.
    if (r >= 1)
    {
        // The first tile of the cell's block stands for the whole side: with r = 2, cell (3, 4, 1)
        // is tested at (6, 8, 2).
        const QVGridCoord3D key{inX * r, inY * r, inZ * r};
        const bool north = ioRoom.mDecorationsNorth.count(key) > 0;
        const bool south = ioRoom.mDecorationsSouth.count(key) > 0;
        outInfo.mDecorated[QVCompassDir::North] = north;
        outInfo.mDecorated[QVCompassDir::East] = ioRoom.mDecorationsEast.count(key) > 0;
        outInfo.mDecorated[QVCompassDir::South] = south;
        outInfo.mDecorated[QVCompassDir::West] = ioRoom.mDecorationsWest.count(key) > 0;
        // Diagonal walls have no decoration map of their own and borrow the south or north one.
        // The pairing must match the decoration sides in QV_WALL_PLACEMENTS, or a wall would be
        // marked from one map and tiled from another.
        outInfo.mDecorated[QVCompassDir::NorthEast] = south;
        outInfo.mDecorated[QVCompassDir::NorthWest] = south;
        outInfo.mDecorated[QVCompassDir::SouthEast] = north;
        outInfo.mDecorated[QVCompassDir::SouthWest] = north;
    }

    QVTilesetPieceKey corner;
    corner.mTileset = outInfo.mTileset;
    corner.mKind = QV_PIECE_CORNER;
    corner.mTop = true;
    corner.mBottom = true;
    if (mrContent.HasTilesetGeometry(corner, false))
    {
        const QVCellInfo::Side* s = outInfo.mSides;
        const auto walled = [s](int32_t inSide) { return s[inSide].mWall && !s[inSide].mDoor; };
        const auto open = [s](int32_t inSide) { return !s[inSide].mWall; };
        const int32_t pairs[4][2] = {{QVCompassDir::North, QVCompassDir::East},
                                     {QVCompassDir::North, QVCompassDir::West},
                                     {QVCompassDir::South, QVCompassDir::West},
                                     {QVCompassDir::East, QVCompassDir::South}};
        for (const auto& pair : pairs)
        {
            int32_t others[2];
            int32_t count = 0;
            for (int32_t side = 0; side < 4; ++side)
            {
                if (side != pair[0] && side != pair[1])
                    others[count++] = side;
            }
            // Two adjacent walls without doors qualify while the other two cardinal sides are
            // open, so at most one pair can match. A cell walled to the north, east and south gets
            // no mark.
            if (walled(pair[0]) && walled(pair[1]) && open(others[0]) && open(others[1]))
            {
                outInfo.mSides[pair[0]].mCornerMark = true;
                outInfo.mSides[pair[1]].mCornerMark = true;
                break;
            }
        }
    }
    return true;
}

// Climbs until a cell cannot be gathered or its side cannot belong to the same piece: no wall, a
// door, a floor reaching the side, another tileset or a decoration. The starting cell is not
// checked. From storey 2, with matching walls on 3 and 4 and a floor at the side on 5, the result
// is 3.
int32_t QVCellAnalysis::WallRunHeight(QVInteriorRoom& ioRoom, int32_t inX, int32_t inY, int32_t inZ, int32_t inSide,
                                      QVEnum inTileset, bool inStop)
{
    int32_t run = 1;
    // The stop argument ends the run at once; checked first so no cell is gathered for nothing.
    if (inStop)
        return run;
    QVCellInfo above;
    while (GatherCellInfo(inX, inY, inZ + run, ioRoom, above))
    {
        const QVCellInfo::Side& side = above.mSides[inSide];
        if (!side.mWall || side.mDoor || FloorMeetsSide(above, inSide) || above.mTileset != inTileset ||
            above.mDecorated[inSide])
            break;
        ++run;
    }
    return run;
}

QVTilesetPieceKey QVCellAnalysis::WallPieceKey(QVInteriorRoom& ioRoom, int32_t inX, int32_t inY, int32_t inZ,
                                               const QVCellInfo& inInfo, const QVCellInfo& inBelow, int32_t inSide,
                                               int32_t inLimit, bool inSingleStorey)
{
    QVTilesetPieceKey key;
    key.mTileset = inInfo.mTileset;
    const QVCellInfo::Side& below = inBelow.mSides[inSide];
    // A door frame or a corner-marked side below does not reach up as a wall piece, so a new piece
    // starts here. A cleared inBelow has no walls and has the same effect.
    const bool continues = !FloorMeetsSide(inInfo, inSide) && below.mWall && !below.mDoor && !below.mCornerMark &&
                           inBelow.mTileset == inInfo.mTileset && !inInfo.mDecorated[inSide] &&
                           !inBelow.mDecorated[inSide];
    if (continues && !inSingleStorey)
    {
        key.mKind = QV_PIECE_NONE;
        return key;
    }
    const bool decorated = inInfo.mDecorated[inSide];
    int32_t run = WallRunHeight(ioRoom, inX, inY, inZ, inSide, inInfo.mTileset, decorated);
    if (inSingleStorey || decorated)
        run = 1;
    QVCellInfo top;
    // Cleared because a failed gather would leave it untouched. The ceiling that counts is the one
    // over the last storey of the run: a run of 3 from storey 2 looks at storey 4.
    top.Clear();
    GatherCellInfo(inX, inY, inZ + run - 1, ioRoom, top);
    const bool door = inInfo.mSides[inSide].mDoor;
    if (IsDiagonal(inSide))
        key.mKind = door ? QV_PIECE_DOOR_FRAME_ANGLED : QV_PIECE_WALL_ANGLED;
    else
        key.mKind = door ? QV_PIECE_DOOR_FRAME : QV_PIECE_WALL;
    key.mVariant = run;
    key.mStyle = decorated ? QV_GENERIC_DECORATION_MARKER : QVEnum();
    key.mTop = CeilingMeetsSide(top, inSide);
    key.mBottom = FloorMeetsSide(inInfo, inSide);
    // A door frame stays one storey high where the wall goes on above it, so it gets no top trim.
    // The cell above then starts its own piece, since a door below does not count as a continued
    // wall.
    if (door && run > 1)
    {
        key.mVariant = 1;
        key.mTop = false;
    }
    // Cuts the piece at the chosen storey: a run of 4 with a limit of 2 becomes 2 storeys and
    // loses its top trim, as it ends short of the wall's real top.
    if (inLimit < key.mVariant)
    {
        key.mVariant = inLimit;
        key.mTop = false;
    }
    return key;
}

// One piece covers both sides, so they must continue from below together: a floor, a decoration or
// a missing mark on either one starts a new piece.
QVTilesetPieceKey QVCellAnalysis::CornerPieceKey(QVInteriorRoom& ioRoom, int32_t inX, int32_t inY, int32_t inZ,
                                                 const QVCellInfo& inInfo, const QVCellInfo& inBelow, int32_t inSideA,
                                                 int32_t inSideB, int32_t inLimit)
{
    QVTilesetPieceKey key;
    key.mTileset = inInfo.mTileset;
    const auto belowCarries = [&inBelow](int32_t inSide) {
        const QVCellInfo::Side& side = inBelow.mSides[inSide];
        return side.mWall && side.mCornerMark && !side.mDoor;
    };
    const bool continues = !FloorMeetsSide(inInfo, inSideA) && !FloorMeetsSide(inInfo, inSideB) &&
                           belowCarries(inSideA) && belowCarries(inSideB) && inBelow.mTileset == inInfo.mTileset &&
                           !inInfo.mDecorated[inSideA] && !inInfo.mDecorated[inSideB] && !inBelow.mDecorated[inSideA] &&
                           !inBelow.mDecorated[inSideB];
    if (continues)
    {
        key.mKind = QV_PIECE_NONE;
        return key;
    }
    // The piece is no taller than the shorter of its two walls: runs of 3 and 2 give 2.
    const int32_t run =
        std::min(WallRunHeight(ioRoom, inX, inY, inZ, inSideA, inInfo.mTileset, inInfo.mDecorated[inSideA]),
                 WallRunHeight(ioRoom, inX, inY, inZ, inSideB, inInfo.mTileset, inInfo.mDecorated[inSideB]));
    QVCellInfo top;
    top.Clear();
    GatherCellInfo(inX, inY, inZ + run - 1, ioRoom, top);
    key.mKind = QV_PIECE_CORNER;
    key.mVariant = run;
    key.mTop = CeilingMeetsSide(top, inSideA) || CeilingMeetsSide(top, inSideB);
    key.mBottom = FloorMeetsSide(inInfo, inSideA) || FloorMeetsSide(inInfo, inSideB);
    if (inLimit < key.mVariant)
    {
        key.mVariant = inLimit;
        key.mTop = false;
    }
    return key;
}
