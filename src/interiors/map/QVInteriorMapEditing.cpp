/*
 * Paints half and whole cells into a map's rooms, and turns a drawn wall loop into the cells of a
 * new room. Painting reduces a position to a cell, a quadrant and a triangle; UpdatePortion works
 * out from these what share of the cell a room or its floor covers afterwards, and the share one
 * room gains is taken from the others. A wall loop is first made clockwise, then turned into wall
 * bits per cell and flood-filled from its inside. A room that loses its last cell is dropped from
 * mRooms, which can move the rooms behind it.
 */
#include "content/manager/QVContentManager.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVCompassDir.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// Wall bits of the cells a drawn loop passes: the four sides and the four diagonal faces.
constexpr uint32_t QV_WALL_N = 0x1;
constexpr uint32_t QV_WALL_S = 0x2;
constexpr uint32_t QV_WALL_W = 0x4;
constexpr uint32_t QV_WALL_E = 0x8;
// Two bits for each diagonal direction, one per inside half: 0x10 has the room north-east of the
// wall, 0x80 south-west, 0x20 south-east and 0x40 north-west. The fill tests only the direction
// and takes the half from the side it came in by.
constexpr uint32_t QV_NWSE = 0x10 | 0x80;
constexpr uint32_t QV_SWNE = 0x20 | 0x40;

using D = QVCompassDir;

// z is kept, so a fill that steps with this stays on the level of its start cell.
QVGridCoord3D Offset(const QVGridCoord3D& inCell, int32_t inX, int32_t inY)
{
    return QVGridCoord3D(inCell.x + inX, inCell.y + inY, inCell.z);
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where floor(x + 0.5)
// alone would give -2.
int32_t RoundHalfAwayEditing(float inValue)
{
    return static_cast<int32_t>(inValue > 0.0f ? std::floor(inValue + 0.5f) : std::ceil(inValue - 0.5f));
}
} // namespace

// Only the fraction within the cell counts, and taking floor keeps it positive for negative
// coordinates too: -0.25 becomes 0.75. The point (3.7, 2.2) has fractions 0.7 and 0.2 and lies in
// the south-east quadrant.
int32_t QVInteriorMap::GetQuadrantAt(const QVVector& inGrid)
{
    const float fx = inGrid.x - std::floor(inGrid.x);
    const float fy = inGrid.y - std::floor(inGrid.y);
    // The tests overlap at 0.5, so their order settles ties: the exact centre counts as
    // south-west, and (0.5, 0.8) as north-west.
    if (fx <= 0.5f && fy <= 0.5f)
        return QV_HALF_SW;
    if (fx >= 0.5f && fy <= 0.5f)
        return QV_HALF_SE;
    if (fx <= 0.5f && fy >= 0.5f)
        return QV_HALF_NW;
    if (fx >= 0.5f && fy >= 0.5f)
        return QV_HALF_NE;
    // Reached only when a fraction is NaN, since the four tests cover all other values.
    return QV_PART_NONE;
}

// Gives the share of a cell that is covered after adding or removing at a point. A half is changed
// according to the triangle hit, because the diagonal that bounds it runs between triangles; the
// quadrant is used only where the cell is whole or empty and a half has to be chosen.
int32_t QVInteriorMap::UpdatePortion(bool inAdd, int32_t inCurrent, int32_t inQuadrant, int32_t inTriangle)
{
    const auto either = [&](int32_t inA, int32_t inB) { return inTriangle == inA || inTriangle == inB; };
    switch (inCurrent)
    {
    // A north-east half owns the north and east triangles. Adding at the south or west one
    // completes the cell, removing at the north or east one empties it, and a hit on the other
    // side changes nothing. The three cases below follow the same pattern.
    case QV_HALF_NE:
        return inAdd ? (either(QV_TRI_S, QV_TRI_W) ? QV_WHOLE : QV_HALF_NE)
                     : (either(QV_TRI_N, QV_TRI_E) ? QV_PART_NONE : QV_HALF_NE);
    case QV_HALF_SE:
        return inAdd ? (either(QV_TRI_N, QV_TRI_W) ? QV_WHOLE : QV_HALF_SE)
                     : (either(QV_TRI_S, QV_TRI_E) ? QV_PART_NONE : QV_HALF_SE);
    case QV_HALF_SW:
        return inAdd ? (either(QV_TRI_N, QV_TRI_E) ? QV_WHOLE : QV_HALF_SW)
                     : (either(QV_TRI_S, QV_TRI_W) ? QV_PART_NONE : QV_HALF_SW);
    case QV_HALF_NW:
        return inAdd ? (either(QV_TRI_S, QV_TRI_E) ? QV_WHOLE : QV_HALF_NW)
                     : (either(QV_TRI_N, QV_TRI_W) ? QV_PART_NONE : QV_HALF_NW);
    case QV_WHOLE:
        if (inAdd)
            return QV_WHOLE;
        // Taking a half out of a whole cell leaves the opposite half: removing at the north-east
        // quadrant leaves the south-west.
        switch (inQuadrant)
        {
        case QV_HALF_NE: return QV_HALF_SW;
        case QV_HALF_SE: return QV_HALF_NW;
        case QV_HALF_SW: return QV_HALF_NE;
        case QV_HALF_NW: return QV_HALF_SE;
        default: return QV_WHOLE;
        }
    case QV_PART_NONE: return inAdd ? inQuadrant : QV_PART_NONE;
    default: return inCurrent;
    }
}

// Tells whether painting a quadrant of a cell would join on to the room. For each side that the
// half touches, it asks who owns the neighbour's triangle facing this cell, so a neighbour that
// the room covers only on its far half does not count.
bool QVInteriorMap::IsAdjacentToRoom(const QVInteriorRoom* inRoom, const QVGridCoord3D& inCell,
                                     int32_t inQuadrant) const
{
    // A room without cells has nothing to touch, so its first cell may go anywhere.
    if (!inRoom || inRoom->mCoords.IsEmpty())
        return true;
    const int32_t seed = inRoom->mSeed;
    const bool b = GetCellOwner(inCell.x, inCell.y + 1, inCell.z, QV_TRI_S) == seed;
    const bool c = GetCellOwner(inCell.x + 1, inCell.y, inCell.z, QV_TRI_W) == seed;
    const bool d = GetCellOwner(inCell.x, inCell.y - 1, inCell.z, QV_TRI_N) == seed;
    const bool e = GetCellOwner(inCell.x - 1, inCell.y, inCell.z, QV_TRI_E) == seed;
    switch (inQuadrant)
    {
    // A north-east half reaches only the north and east sides, so only the neighbours above and to
    // the right can join it.
    case QV_HALF_NE: return b || c;
    case QV_HALF_SE: return d || c;
    case QV_HALF_SW: return d || e;
    case QV_HALF_NW: return b || e;
    case QV_WHOLE: return b || c || d || e;
    default: return true;
    }
}

// Takes the painted half away from the rooms other than inRoom and returns whether one of them
// changed. It may remove rooms from mRooms, so callers must not rely on room pointers they held
// before.
bool QVInteriorMap::RemoveCellFromOtherRooms(const QVVector& inPosition, const QVInteriorRoom* inRoom)
{
    const QVGridCoord3D cell = GetGridPosForPosition(inPosition, true);
    const QVVector g = GetGridPosForPosition(inPosition);
    const int32_t q = GetQuadrantAt(g);
    const int32_t t = GetTriangleAt(g);
    bool changed = false;
    // Runs from the back, because removing room r moves only the rooms behind it, which have been
    // visited already.
    for (int32_t r = mRooms.GetCount() - 1; r >= 0; --r)
    {
        QVInteriorRoom& room = mRooms[r];
        if (&room == inRoom)
            continue;
        int32_t found = -1;
        for (int32_t i = room.mCoords.GetCount() - 1; i >= 0 && found < 0; --i)
            if (room.mCoords[i] == cell)
                found = i;
        if (found < 0)
            continue;
        const int32_t portion = room.GetPortion(cell);
        const int32_t floor = room.GetFloor(cell);
        const int32_t newPortion = UpdatePortion(false, portion, q, t);
        const int32_t newFloor = UpdatePortion(false, floor, q, t);
        // The room does not cover the spot that was hit: a south-west half hit at its north
        // triangle keeps its portion and is left alone.
        if (newPortion == portion)
            continue;
        changed = true;
        if (newPortion == QV_PART_NONE)
        {
            // The cell leaves the list and the per-cell maps together, so no portion, floor or
            // tileset entry is left for a cell the room no longer has.
            room.mCoords.RemoveAt(found);
            room.mCoordPortion.erase(cell);
            room.mFloor.erase(cell);
            room.mTileset.erase(cell);
            if (room.mCoords.IsEmpty())
                mRooms.RemoveAt(r);
        }
        else
        {
            room.mCoordPortion[cell] = newPortion;
            // A floor that covers exactly what is left of the cell is recorded as whole. Removing
            // the north-east half of a whole cell with a whole floor gives south-west for both, so
            // the floor entry becomes QV_WHOLE.
            room.mFloor[cell] = newFloor == newPortion ? QV_WHOLE : newFloor;
        }
    }
    return changed;
}

// Paints one spot for the room with this seed: first its share of the cell, then the cell's
// tileset, then its floor. Entrance rooms are refused, as are cells that the bounds object or the
// grid rules out.
bool QVInteriorMap::SetCoordData(const QVVector& inPosition, int32_t inSeed, const QVString& inTileset, bool inFloor)
{
    QVInteriorRoom* room = FindRoom(inSeed);
    const QVGridCoord3D cell = GetGridPosForPosition(inPosition, true);
    const QVVector g = GetGridPosForPosition(inPosition);
    const int32_t q = GetQuadrantAt(g);
    const int32_t t = GetTriangleAt(g);
    const QVGridCoord3D delta = GetGridDelta(inPosition, true);
    // Stays 0 when the map has no bounds object, so then only the grid limits where one can paint.
    char outside = 0;
    const QVSmartReference<QVRefObject> boundsObject = FindBounds();
    if (const auto* bounds = dynamic_cast<const QVInteriorBounds*>(boundsObject.Get()))
    {
        // The bounds keep their own cell array, so the cell is looked up by its distance from the
        // bounds' origin and not by the map's grid index.
        const QVGridCoord3D& o = bounds->GetOriginIndex();
        outside = bounds->GetCell(o.x + delta.x, o.y + delta.y, o.z + delta.z);
    }
    // A cell outside the grid has no place in it: painting it would give the room a cell that
    // processing cannot hold.
    if (!room || room->mIsEntrance || outside != 0 || !mCells.IsInside(cell.x, cell.y, cell.z))
        return false;

    bool changed = false;
    bool hasCell = false;
    for (const QVGridCoord3D& c : room->mCoords)
        hasCell = hasCell || c == cell;
    if (hasCell)
    {
        const int32_t portion = room->GetPortion(cell);
        // Adding to a half either leaves it or makes it whole, so a change here means whole. The
        // portion entry is then erased, not rewritten.
        if (UpdatePortion(true, portion, q, t) != portion)
        {
            room->mCoordPortion.erase(cell);
            changed = true;
            RemoveCellFromOtherRooms(inPosition, room);
        }
    }
    else if (IsAdjacentToRoom(room, cell, q))
    {
        room->mCoords.Add(cell);
        RemoveCellFromOtherRooms(inPosition, room);
        // The rooms left may have moved in the list: find the painted room again.
        room = FindRoom(inSeed);
        // A newly painted cell starts as the half under the point; a second hit on its other side
        // makes it whole.
        room->mCoordPortion[cell] = q;
        changed = true;
    }
    if (!room)
        return changed;

    const QVEnum tileset = inTileset.IsEmpty() ? QVEnum() : QVEnum(inTileset);
    const auto current = room->mTileset.find(cell);
    const QVEnum currentTileset = current != room->mTileset.end() ? current->second : QVEnum();
    if (tileset != currentTileset)
    {
        // Only tilesets that differ from the room's default are stored per cell; painting the
        // default drops the entry.
        if (tileset == room->mDefaultTileset)
            room->mTileset.erase(cell);
        else
            room->mTileset[cell] = tileset;
        changed = true;
    }

    const int32_t floor = room->GetFloor(cell);
    const int32_t newFloor = UpdatePortion(inFloor, floor, q, t);
    if (newFloor != floor)
    {
        // No entry stands for a whole floor, so the map holds only the cells that differ from it.
        if (newFloor == QV_WHOLE)
            room->mFloor.erase(cell);
        else
            room->mFloor[cell] = newFloor;
        changed = true;
    }
    return changed;
}

void QVInteriorMap::ToggleFloor(const QVVector& inPosition, bool inAdd)
{
    // The height is snapped to the nearest whole level and lifted by 0.1, which keeps the point
    // clear of the boundary between two levels: 2.4 becomes 2.1 and 2.6 becomes 3.1.
    const QVVector position(inPosition.x, inPosition.y, static_cast<float>(RoundHalfAwayEditing(inPosition.z)) + 0.1f);
    // A seed of 0 means that no room lies at the position, and the call then does nothing.
    const int32_t seed = GetRoomIDAtGridPos(position);
    QVInteriorRoom* room = seed != 0 ? FindRoom(seed) : nullptr;
    if (!room)
        return;
    const QVGridCoord3D cell = GetGridPosForPosition(position, true);
    const QVVector g = GetGridPosForPosition(position);
    room->mFloor[cell] = UpdatePortion(inAdd, room->GetFloor(cell), GetQuadrantAt(g), GetTriangleAt(g));
}

// True only for a whole floor; a half floor counts as none. An unknown seed also gives true.
bool QVInteriorMap::GetRoomFloorAtPos(int32_t inSeed, const QVVector& inPosition) const
{
    const QVInteriorRoom* room = FindRoom(inSeed);
    return !room || room->GetFloor(GetGridPosForPosition(inPosition, true)) == QV_WHOLE;
}

// False only when no room has the seed. A cell without an entry of its own succeeds with an empty
// tileset, and the room's default is not filled in.
bool QVInteriorMap::GetRoomTilesetAtPos(int32_t inSeed, const QVVector& inPosition, QVEnum& outTileset) const
{
    const QVInteriorRoom* room = FindRoom(inSeed);
    if (!room)
        return false;
    const auto found = room->mTileset.find(GetGridPosForPosition(inPosition, true));
    outTileset = found != room->mTileset.end() ? found->second : QVEnum();
    return true;
}

void QVInteriorMap::AddRoom(const QVInteriorRoom& inRoom)
{
    mRooms.Add(inRoom);
}

// Removes all rooms with the seed, from the back so that the indexes still to be visited stay
// valid.
void QVInteriorMap::RemoveRoom(int32_t inSeed)
{
    for (int32_t i = mRooms.GetCount() - 1; i >= 0; --i)
        if (mRooms[i].mSeed == inSeed)
            mRooms.RemoveAt(i);
}

void QVInteriorMap::AddRoomFromWalls(int32_t inSeed, const QVArray<QVWallSegment>& inLoop, QVEnum inTileset,
                                     bool inFloors)
{
    // Works on a copy, as normalizing may reverse the loop and the caller's segments must stay as
    // drawn.
    QVArray<QVWallSegment> loop(inLoop);
    NormalizeWallLoop(loop);
    AddRoomFromCells(inSeed, RasterizeWallLoop(loop), inTileset, inFloors);
}

// Makes the loop clockwise, which RasterizeWallLoop needs because it takes the right-hand side of
// a segment as the inside. The turning angles between neighbouring segments are summed, with the
// last segment paired with the first. A simple closed loop gives about plus or minus 2 pi, so
// comparing with pi tells the two apart despite rounding.
void QVInteriorMap::NormalizeWallLoop(QVArray<QVWallSegment>& ioLoop)
{
    const int32_t n = ioLoop.GetCount();
    if (n == 0)
        return;
    float total = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const QVWallSegment& a = ioLoop[i];
        const QVWallSegment& b = ioLoop[(i + 1) % n];
        total += D::GetAngleBetween(a.mBegin.GetDirectionTo(a.mEnd), b.mBegin.GetDirectionTo(b.mEnd));
    }
    // Must come before the comparison below: a NaN is not less than pi, so the loop would be
    // reversed on a meaningless sum.
    if (std::isnan(total))
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(total));
        QV_REPORT_ERROR(QVString("Bad room wall total angle: ") + text);
        return;
    }
    // Counter-clockwise seen from above sums to +2 pi: reversed into a clockwise loop.
    if (total < 3.1415927f)
        return;
    // Reversing takes both steps: the order of the segments and the ends of each. A-B, B-C, C-A
    // becomes C-A, B-C, A-B here and A-C, C-B, B-A after the swap, which still joins up.
    for (int32_t i = 0; i < n / 2; ++i)
    {
        QVWallSegment first = ioLoop[i];
        ioLoop[i] = ioLoop[n - 1 - i];
        ioLoop[n - 1 - i] = first;
    }
    for (QVWallSegment& segment : ioLoop)
        std::swap(segment.mBegin, segment.mEnd);
}

// Maps each enclosed cell to the share of it that lies inside. For a unit square drawn clockwise
// from (0,0), the four segments all name cell (0,0) and give it the bits W, N, E and S, so the
// fill records one whole cell and goes no further.
std::map<QVGridCoord3D, int32_t> QVInteriorMap::RasterizeWallLoop(const QVArray<QVWallSegment>& inLoop) const
{
    // The cell on each segment's right-hand side (the inside of a clockwise loop), the side of
    // it the segment lies on, and for a diagonal the two sides of its inside half.
    struct Inside
    {
        QVGridCoord3D cell;
        uint32_t bits;
        int32_t entered;
        int32_t forcedEntered;
    };
    // Only the begin point and the direction are used, so a segment marks a single cell however
    // long it is. A cell's begin corner is its south-west one: going east from (3,5), the
    // right-hand cell is (3,4) and the wall is on its north side.
    const auto inside = [](const QVWallSegment& inSegment, Inside& outInside) {
        const QVGridCoord3D& b = inSegment.mBegin;
        switch (inSegment.mBegin.GetDirectionTo(inSegment.mEnd))
        {
        case D::North: outInside = {b, QV_WALL_W, D::West, -1}; return true;
        case D::East: outInside = {Offset(b, 0, -1), QV_WALL_N, D::North, -1}; return true;
        case D::South: outInside = {Offset(b, -1, -1), QV_WALL_E, D::East, -1}; return true;
        case D::West: outInside = {Offset(b, -1, 0), QV_WALL_S, D::South, -1}; return true;
        // From (3,2) to (4,3) the diagonal crosses cell (3,2) and its right-hand half is the
        // south-east one, which touches the south and east sides.
        case D::NorthEast: outInside = {b, 0x20, D::South, D::East}; return true;
        case D::SouthEast: outInside = {Offset(b, 0, -1), 0x80, D::South, D::West}; return true;
        case D::SouthWest: outInside = {Offset(b, -1, -1), 0x40, D::North, D::West}; return true;
        case D::NorthWest: outInside = {Offset(b, -1, 0), 0x10, D::North, D::East}; return true;
        default: return false;
        }
    };
    // All walls are gathered before the first fill starts; otherwise a fill would run through
    // walls not yet entered.
    std::map<QVGridCoord3D, uint32_t> walls;
    for (const QVWallSegment& segment : inLoop)
    {
        Inside in;
        if (inside(segment, in))
            walls[in.cell] |= in.bits;
    }
    std::map<QVGridCoord3D, int32_t> result;
    for (const QVWallSegment& segment : inLoop)
    {
        Inside in;
        if (!inside(segment, in))
            continue;
        // Starting at every segment costs little, since a cell already in the result ends the fill
        // at once.
        FillEnclosedCells(walls, in.cell, in.entered, false, result);
        // Inside a diagonal cell the fill leaves only by the other side of the same half: entering
        // by the south leads out by the east. A second start from the other side is needed to
        // leave by the south as well, and it must be forced because the first start has already
        // recorded the cell.
        if (in.forcedEntered >= 0)
            FillEnclosedCells(walls, in.cell, in.forcedEntered, true, result);
    }
    return result;
}

// Flood fill with its own stack, so large rooms do not deepen the call stack. An entry holds the
// cell and the side it was entered by, which is what tells the two halves of a diagonal cell
// apart. ioResult serves both as output and as the record of visited cells.
void QVInteriorMap::FillEnclosedCells(const std::map<QVGridCoord3D, uint32_t>& inWalls, const QVGridCoord3D& inStart,
                                      int32_t inEntered, bool inForced, std::map<QVGridCoord3D, int32_t>& ioResult) const
{
    struct Entry
    {
        QVGridCoord3D cell;
        int32_t entered;
    };
    std::vector<Entry> stack;
    // Only a starting capacity; the stack grows beyond it when needed.
    stack.reserve(1000);
    stack.push_back({inStart, inEntered});
    bool first = true;
    while (!stack.empty())
    {
        const Entry entry = stack.back();
        stack.pop_back();
        // The force applies to the start cell alone. If it held for later cells, the visited test
        // would never stop the fill.
        const bool forcedStart = first && inForced;
        first = false;
        // A loop that does not close would lead the fill out of its room: it stops at the
        // grid's edge, so it ends however the walls were drawn.
        const QVGridCoord3D& c = entry.cell;
        if (c.x < 0 || c.y < 0 || c.z < 0 || c.x >= GetGridWidth() || c.y >= GetGridDepth() || c.z >= GetGridHeight())
            continue;
        if (ioResult.count(c) && !forcedStart)
            continue;
        const auto found = inWalls.find(c);
        const uint32_t bits = found != inWalls.end() ? found->second : 0;
        const int32_t e = entry.entered;
        const bool nwse = (bits & QV_NWSE) != 0;
        const bool swne = (bits & QV_SWNE) != 0;
        int32_t code = QV_WHOLE;
        // The side of entry picks the half: with a wall from north-west to south-east, coming in
        // by the north or east means the north-east half.
        if (nwse)
            code = e == D::North || e == D::East ? QV_HALF_NE : QV_HALF_SW;
        else if (swne)
            code = e == D::East || e == D::South ? QV_HALF_SE : QV_HALF_NW;
        ioResult[c] = code;
        // A step north needs no wall on that side and, in a diagonal cell, an entry by the other
        // side of the half that touches north. The neighbour is then entered by its south side.
        // The three tests below do the same for the other directions.
        if (!(bits & QV_WALL_N) && (!nwse || e == D::East) && (!swne || e == D::West))
            stack.push_back({Offset(c, 0, 1), D::South});
        if (!(bits & QV_WALL_S) && (!nwse || e == D::West) && (!swne || e == D::East))
            stack.push_back({Offset(c, 0, -1), D::North});
        if (!(bits & QV_WALL_W) && (!nwse || e == D::South) && (!swne || e == D::North))
            stack.push_back({Offset(c, -1, 0), D::East});
        if (!(bits & QV_WALL_E) && (!nwse || e == D::North) && (!swne || e == D::South))
            stack.push_back({Offset(c, 1, 0), D::West});
    }
}
