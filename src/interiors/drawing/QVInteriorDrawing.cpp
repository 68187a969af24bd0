/*
 * Edits an interior map from world positions: room tiles, interior walls and the room selected for
 * drawing. A position is first turned into a grid vertex or cell, then the room owning each
 * touching cell quarter decides whether an edit is allowed. Edits that change the map end in
 * ProcessAndCommit. Init supplies the map all of this works on; the small position helpers use it
 * unchecked, so callers test it first. The outline being drawn and its pending room are held
 * outside the map, next to the current room ID.
 */
#include "interiors/drawing/QVInteriorDrawing.h"

#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/context/QVContext.h"
#include "runtime/math/QVCompassDir.h"

#include <cmath>
#include <cstdlib>

namespace
{
using Flags = QVInteriorCellFlags;

// Diagonals count as one step: (3,4) to (4,5) passes, (3,4) to (5,4) does not. Equal points are no
// step, since a wall needs two ends.
bool IsOneStep(const QVGridCoord3D& inA, const QVGridCoord3D& inB)
{
    return inA != inB && std::abs(inB.x - inA.x) <= 1 && std::abs(inB.y - inA.y) <= 1;
}
} // namespace

QVInteriorDrawing::QVInteriorDrawing(QVContentManager& ioContent, QVContext* inRender)
    : mrContent(ioContent), mpRender(inRender)
{
}

QVInteriorDrawing::~QVInteriorDrawing() = default;

void QVInteriorDrawing::Init(QVInteriorMap* inMap)
{
    // A null map is stored as well, so later calls that test the map take their no-map path.
    mMap = QVSmartReference<QVInteriorMap>(inMap);
    if (!inMap)
        return;
    for (const QVInteriorDoor& door : inMap->GetDoors())
    {
        QVDrawnDoor drawn;
        drawn.mCell = QVGridCoord3D(door.mCoordX, door.mCoordY, door.mCoordZ);
        drawn.mDirection = door.mDirection;
        // The map's door names its type, while a drawn door carries the type's table, so it is
        // looked up here.
        drawn.mType = mrContent.GetEntityTypeTable(door.mType);
        mDrawnDoors.Add(drawn);
    }
}

void QVInteriorDrawing::SetColors(const QVScriptVar& inTable)
{
    // Anything but a table leaves the present colors alone. A table replaces every value: a
    // missing key falls back to its default, not to the color set earlier.
    if (!inTable.IsTable())
        return;
    const QVVector white(1.0f, 1.0f, 1.0f);
    const auto color = [&](const char* inKey) { return inTable.GetVector(inKey, white, true); };
    mColors.mRoomOutlineCurrent = color("RoomOutlineCurrent");
    mColors.mRoomOutlineOther = color("RoomOutlineOther");
    mColors.mDoor = color("Door");
    mColors.mGridActive = color("GridActive");
    mColors.mGridBlocked = color("GridBlocked");
    mColors.mGridRoomStart = color("GridRoomStart");
    mColors.mGridRoomEnd = color("GridRoomEnd");
    mColors.mBounds = color("Bounds");
    // Low and high share the same default, so a range missing from the table shrinks to one value,
    // such as saturation 0.5 and value 0.75.
    mMapFill.mHueLow = inTable.GetFloat("MapFillHueLow", 0.0f);
    mMapFill.mHueHigh = inTable.GetFloat("MapFillHueHigh", 0.0f);
    mMapFill.mSatLow = inTable.GetFloat("MapFillSatLow", 0.5f);
    mMapFill.mSatHigh = inTable.GetFloat("MapFillSatHigh", 0.5f);
    mMapFill.mValLow = inTable.GetFloat("MapFillValLow", 0.75f);
    mMapFill.mValHigh = inTable.GetFloat("MapFillValHigh", 0.75f);
    mMapFill.mValSelect = inTable.GetFloat("MapFillValSelect", 0.1f);
    mMapFill.mAlphaSelect = inTable.GetFloat("MapFillAlphaSelect", 0.1f);
    mMapFill.mAlpha = inTable.GetFloat("MapFillAlpha", 0.1f);
}

// --- positions and the grid ---

QVGridCoord3D QVInteriorDrawing::VertexOf(const QVVector& inPosition) const
{
    // The flag is the only difference from CellOf. Walls are compared by vertex, so both of their
    // ends must go through this one.
    return mMap->GetGridPosForPosition(inPosition, false);
}

QVGridCoord3D QVInteriorDrawing::CellOf(const QVVector& inPosition) const
{
    return mMap->GetGridPosForPosition(inPosition, true);
}

QVVector QVInteriorDrawing::GridPosOf(const QVVector& inPosition) const
{
    // This overload keeps the fraction, which IsOnGridPos needs to measure the distance to the
    // nearest grid point.
    return mMap->GetGridPosForPosition(inPosition);
}

uint32_t QVInteriorDrawing::GetGridFlags(int32_t inX, int32_t inY, int32_t inZ) const
{
    // Without a map every cell reads as blocked, so IsVertexOnGrid and VertexTouchesRoom answer
    // false with no test of their own.
    return mMap ? mMap->GetCellFlags(inX, inY, inZ) : Flags::QV_BLOCKED;
}

int32_t QVInteriorDrawing::RoomOfQuarter(int32_t inX, int32_t inY, int32_t inZ, int32_t inQuarter) const
{
    if (!mMap)
        return 0;
    const int32_t seed = mMap->GetCellOwner(inX, inY, inZ, inQuarter);
    // An owner counts only while the map still has a room with that seed. Callers may therefore
    // look up any nonzero result again and rely on finding the room.
    return seed != 0 && mMap->FindRoom(seed) ? seed : 0;
}

int32_t QVInteriorDrawing::GetEdgeRoom(int32_t inX, int32_t inY, int32_t inZ, int32_t inDirection) const
{
    switch (inDirection)
    {
    case QVCompassDir::North:
    case QVCompassDir::NorthEast:
    // A diagonal wall splits the cell into two halves. The N quarter lies in the upper half
    // whichever way the diagonal runs, so it stands for NE and NW alike; S does the same for the
    // lower half.
    case QVCompassDir::NorthWest: return RoomOfQuarter(inX, inY, inZ, QVInteriorMap::QV_TRI_N);
    case QVCompassDir::South:
    case QVCompassDir::SouthEast:
    case QVCompassDir::SouthWest: return RoomOfQuarter(inX, inY, inZ, QVInteriorMap::QV_TRI_S);
    case QVCompassDir::West: return RoomOfQuarter(inX, inY, inZ, QVInteriorMap::QV_TRI_W);
    case QVCompassDir::East: return RoomOfQuarter(inX, inY, inZ, QVInteriorMap::QV_TRI_E);
    default: return 0;
    }
}

QVVector QVInteriorDrawing::GetWorldPosSnappedToGrid(const QVVector& inPosition) const
{
    // Without a map a cell of 2 x 2 x 3 is assumed. With that size x = 5.2 becomes 2.6, rounds to
    // 3 and returns as 6.
    const QVVector size = mMap ? mMap->GetGridSize() : QVVector(2.0f, 2.0f, 3.0f);
    QVVector p(inPosition.x / size.x, inPosition.y / size.y, inPosition.z / size.z);
    p.Round();
    return QVVector(p.x * size.x, p.y * size.y, p.z * size.z);
}

bool QVInteriorDrawing::IsOnGridPos(const QVVector& inPosition, float inTolerance) const
{
    if (!mMap)
        return false;
    const QVVector g = GridPosOf(inPosition);
    QVVector r = g;
    r.Round();
    const float dx = g.x - r.x, dy = g.y - r.y, dz = g.z - r.z;
    // The tolerance is in grid units, not world units: where cells are 2 wide, 0.1 allows 0.2
    // along x. The comparison is strict, so a tolerance of 0 never passes.
    return std::sqrt(dx * dx + dy * dy + dz * dz) < inTolerance;
}

bool QVInteriorDrawing::IsVertexOnGrid(const QVGridCoord3D& inVertex) const
{
    const int32_t x = inVertex.x, y = inVertex.y, z = inVertex.z;
    // A vertex is the corner shared by four cells, and one usable cell is enough. This admits the
    // far border: with cells 0 to 9, vertex 10 is valid through cell 9.
    return GetGridFlags(x, y, z) != Flags::QV_BLOCKED || GetGridFlags(x - 1, y, z) != Flags::QV_BLOCKED ||
           GetGridFlags(x, y - 1, z) != Flags::QV_BLOCKED || GetGridFlags(x - 1, y - 1, z) != Flags::QV_BLOCKED;
}

bool QVInteriorDrawing::VertexTouchesRoom(const QVGridCoord3D& inVertex) const
{
    using M = QVInteriorMap;
    const int32_t x = inVertex.x, y = inVertex.y, z = inVertex.z;
    // The two quarters of each cell around the vertex that meet at it.
    struct Corner
    {
        int32_t mDX, mDY, mFirst, mSecond;
    };
    // The vertex is a different corner of each cell: the SW corner of its own cell, hence S and W,
    // but the NE corner of the cell at (-1, -1), hence N and E.
    static constexpr Corner kCorners[] = {{0, 0, M::QV_TRI_S, M::QV_TRI_W},
                                          {-1, 0, M::QV_TRI_S, M::QV_TRI_E},
                                          {0, -1, M::QV_TRI_N, M::QV_TRI_W},
                                          {-1, -1, M::QV_TRI_N, M::QV_TRI_E}};
    for (const Corner& c : kCorners)
    {
        if (GetGridFlags(x + c.mDX, y + c.mDY, z) == Flags::QV_BLOCKED)
            continue;
        if (RoomOfQuarter(x + c.mDX, y + c.mDY, z, c.mFirst) != 0 ||
            RoomOfQuarter(x + c.mDX, y + c.mDY, z, c.mSecond) != 0)
            return true;
    }
    return false;
}

int32_t QVInteriorDrawing::GetRoomOnLeft(const QVGridCoord3D& inFrom, const QVGridCoord3D& inTo) const
{
    using M = QVInteriorMap;
    const int32_t x = inFrom.x, y = inFrom.y, z = inFrom.z;
    // Equal points have no direction, so they are answered before the direction lookup.
    if (inFrom == inTo)
        return 0;
    switch (inFrom.GetDirectionTo(inTo))
    {
    // A straight wall runs between two cells, and the quarter facing it is asked. Going north from
    // (3,4), the left side is the E quarter of cell (2,4) and the right side the W quarter of cell
    // (3,4).
    case QVCompassDir::North: return RoomOfQuarter(x - 1, y, z, M::QV_TRI_E);
    case QVCompassDir::East: return RoomOfQuarter(x, y, z, M::QV_TRI_S);
    case QVCompassDir::South: return RoomOfQuarter(x, y - 1, z, M::QV_TRI_W);
    case QVCompassDir::West: return RoomOfQuarter(x - 1, y - 1, z, M::QV_TRI_N);
    // A diagonal wall runs inside a single cell, so both sides ask the same cell and differ only
    // in the N or S half.
    case QVCompassDir::NorthEast: return RoomOfQuarter(x, y, z, M::QV_TRI_N);
    case QVCompassDir::SouthEast: return RoomOfQuarter(x, y - 1, z, M::QV_TRI_N);
    case QVCompassDir::SouthWest: return RoomOfQuarter(x - 1, y - 1, z, M::QV_TRI_S);
    case QVCompassDir::NorthWest: return RoomOfQuarter(x - 1, y, z, M::QV_TRI_S);
    default: return 0;
    }
}

int32_t QVInteriorDrawing::GetRoomOnRight(const QVGridCoord3D& inFrom, const QVGridCoord3D& inTo) const
{
    using M = QVInteriorMap;
    const int32_t x = inFrom.x, y = inFrom.y, z = inFrom.z;
    if (inFrom == inTo)
        return 0;
    switch (inFrom.GetDirectionTo(inTo))
    {
    // Mirror of GetRoomOnLeft: the right side from one point to another equals the left side of
    // the way back. A change to one table needs the matching change in the other.
    case QVCompassDir::North: return RoomOfQuarter(x, y, z, M::QV_TRI_W);
    case QVCompassDir::East: return RoomOfQuarter(x, y - 1, z, M::QV_TRI_N);
    case QVCompassDir::South: return RoomOfQuarter(x - 1, y - 1, z, M::QV_TRI_E);
    case QVCompassDir::West: return RoomOfQuarter(x - 1, y, z, M::QV_TRI_S);
    case QVCompassDir::NorthEast: return RoomOfQuarter(x, y, z, M::QV_TRI_S);
    case QVCompassDir::SouthEast: return RoomOfQuarter(x, y - 1, z, M::QV_TRI_S);
    case QVCompassDir::SouthWest: return RoomOfQuarter(x - 1, y - 1, z, M::QV_TRI_N);
    case QVCompassDir::NorthWest: return RoomOfQuarter(x - 1, y, z, M::QV_TRI_N);
    default: return 0;
    }
}

int32_t QVInteriorDrawing::GetRoomOnBothSides(const QVGridCoord3D& inFrom, const QVGridCoord3D& inTo) const
{
    const int32_t left = GetRoomOnLeft(inFrom, inTo);
    // 0 covers two cases, different rooms on the sides and no room on either. CanAddWall has to
    // tell them apart and so compares the sides itself.
    return left == GetRoomOnRight(inFrom, inTo) ? left : 0;
}

// --- rooms and cells ---

bool QVInteriorDrawing::IsEntranceAt(const QVVector& inPosition) const
{
    // Adding, smearing and deleting tiles all refuse a position in an entrance room through this
    // test.
    const QVInteriorRoom* room = mMap->GetRoomAtGridPos(inPosition);
    return room && room->mIsEntrance;
}

void QVInteriorDrawing::ProcessAndCommit()
{
    // Processing comes first, so the doors are committed against the map as it stands after the
    // edit.
    mMap->Process();
    CommitDoors();
}

int32_t QVInteriorDrawing::AddNewRoomTile(const QVVector& inPosition, const QVString& inTileset, bool inFloor)
{
    if (!mMap || IsEntranceAt(inPosition))
        return 0;
    const QVID id;
    QVInteriorRoom room;
    room.mSeed = static_cast<int32_t>(id.GetValue());
    room.mDefaultTileset = inTileset.IsEmpty() ? QVEnum() : QVEnum(inTileset);
    // The room enters the map before its first tile, because SmearTile passes on nothing but the
    // seed.
    mMap->AddRoom(room);
    SmearTile(inPosition, room.mSeed, inTileset, inFloor);
    return room.mSeed;
}

bool QVInteriorDrawing::SmearTile(const QVVector& inPosition, int32_t inRoom, const QVString& inTileset, bool inFloor)
{
    if (!mMap || IsEntranceAt(inPosition))
        return false;
    const bool changed = mMap->SetCoordData(inPosition, inRoom, inTileset, inFloor);
    // Processing covers the whole map, so it is skipped when the tile was already as requested.
    if (changed)
        ProcessAndCommit();
    return changed;
}

bool QVInteriorDrawing::DeleteTile(const QVVector& inPosition)
{
    if (!mMap || IsEntranceAt(inPosition))
        return false;
    const bool changed = mMap->RemoveCellFromOtherRooms(inPosition, nullptr);
    if (changed)
        ProcessAndCommit();
    return changed;
}

bool QVInteriorDrawing::IsDrawingRoom() const
{
    const QVGridCoord3D none = QVGridCoord3D::None();
    // Either a started outline or a selected room counts as drawing. None marks the absence of a
    // start point, which is why ResetOutline writes it back.
    return mOutlineStart.x != none.x || mOutlineStart.y != none.y || mOutlineStart.z != none.z || mCurrentRoom != 0;
}

void QVInteriorDrawing::ResetOutline()
{
    // The pending room is left alone here; callers that drop the outline replace it themselves.
    mDrawnOutline.SetCount(0);
    mOutlineStart = QVGridCoord3D::None();
    mOutlineEnd = QVGridCoord3D::None();
}

void QVInteriorDrawing::SetCurrentRoom(int32_t inRoom)
{
    const int32_t id = inRoom > 0 ? inRoom : 0;
    // The ID of a room already in the map changes nothing, nor does the present ID. Negative IDs
    // have become 0 by now.
    if ((mMap && mMap->FindRoom(id)) || id == mCurrentRoom)
        return;
    // Naming the pending room only clears the selection; its data and the outline drawn so far
    // stay.
    if (id == mPendingRoom.mSeed)
    {
        mCurrentRoom = 0;
        return;
    }
    // Any other ID starts afresh, so points drawn for one room cannot carry over into the next.
    mPendingRoom = QVInteriorRoom();
    mCurrentRoom = id;
    ResetOutline();
}

int32_t QVInteriorDrawing::StoreyOf(int32_t inLevel) const
{
    // Levels count from the ground storey: with the origin at z = 2, level 1 is storey 3 and level
    // -1 is storey 1.
    return mMap ? inLevel + mMap->GetOriginCoord().z : inLevel;
}

void QVInteriorDrawing::DeleteCurrentRoom(int32_t inLevel)
{
    const int32_t storey = StoreyOf(inLevel);
    if (mCurrentRoom != 0)
    {
        const QVInteriorRoom* room = mMap ? mMap->FindRoom(mCurrentRoom) : nullptr;
        // The first cell's storey stands for the whole room. A room on another storey stays in the
        // map, yet its selection is still cleared below.
        if (room && !room->mCoords.IsEmpty() && room->mCoords[0].z == storey)
        {
            mMap->RemoveRoom(mCurrentRoom);
            ProcessAndCommit();
        }
        mCurrentRoom = 0;
    }
    // The outline is judged by its own start point, so it can be dropped whether or not a room was
    // removed above.
    if (mOutlineStart.z == storey)
    {
        mPendingRoom = QVInteriorRoom();
        ResetOutline();
    }
}

// --- walls ---

int32_t QVInteriorDrawing::FindInteriorWall(const QVInteriorRoom& inRoom, const QVGridCoord3D& inA,
                                            const QVGridCoord3D& inB)
{
    const QVArray<QVWallSegment>& walls = inRoom.mRoomInteriorWalls;
    // A wall has no direction here: both orders of its ends match, which keeps the same edge from
    // being stored twice.
    for (int32_t i = 0; i < walls.GetCount(); ++i)
        if ((walls[i].mBegin == inA && walls[i].mEnd == inB) || (walls[i].mBegin == inB && walls[i].mEnd == inA))
            return i;
    return -1;
}

int32_t QVInteriorDrawing::FindOutlineSegment(const QVGridCoord3D& inA, const QVGridCoord3D& inB) const
{
    if (mDrawnOutline.IsEmpty())
        return -1;
    const QVWallSegment& last = mDrawnOutline[mDrawnOutline.GetCount() - 1];
    // Only the two ends of the outline are tested, each in one direction. With (0,0)-(1,0) and
    // (1,0)-(2,0), stepping back from (2,0) to (1,0) gives 1 and going from (0,0) to (1,0) gives
    // 0, but (1,0) to (0,0) gives -1.
    if (last.mBegin == inB && last.mEnd == inA)
        return mDrawnOutline.GetCount() - 1;
    if (mDrawnOutline[0].mBegin == inA && mDrawnOutline[0].mEnd == inB)
        return 0;
    return -1;
}

bool QVInteriorDrawing::CanAddWall(const QVVector& inFirst, const QVVector& inSecond) const
{
    const QVGridCoord3D a = VertexOf(inFirst);
    const QVGridCoord3D b = VertexOf(inSecond);
    // Needs a map. Grid and room contact are tested for the second end only;
    // CheckStartDrawnWallOrBeginRoom makes the same test for a starting point.
    if (!IsOneStep(a, b) || !IsVertexOnGrid(b) || !VertexTouchesRoom(b) || FindOutlineSegment(a, b) != -1)
        return false;
    const int32_t left = GetRoomOnLeft(a, b);
    // Different owners mean the edge already separates two rooms, or a room from the outside, so
    // it cannot be an interior wall.
    if (left != GetRoomOnRight(a, b))
        return false;
    const QVInteriorRoom* room = left != 0 ? mMap->FindRoom(left) : nullptr;
    return !room || FindInteriorWall(*room, a, b) == -1;
}

bool QVInteriorDrawing::CheckStartDrawnWallOrBeginRoom(const QVVector& inPosition) const
{
    if (!mMap)
        return false;
    const QVGridCoord3D v = VertexOf(inPosition);
    return IsVertexOnGrid(v) && VertexTouchesRoom(v);
}

bool QVInteriorDrawing::CheckAddDrawnWall(const QVVector& inFirst, const QVVector& inSecond)
{
    if (!mMap || !CanAddWall(inFirst, inSecond))
        return false;
    const QVGridCoord3D a = VertexOf(inFirst);
    const QVGridCoord3D b = VertexOf(inSecond);
    // The room lookup needs no null test, because side lookups return only seeds the map can find.
    if (const int32_t seed = GetRoomOnBothSides(a, b); seed != 0)
        mMap->FindRoom(seed)->mRoomInteriorWalls.Add(QVWallSegment{a, b});
    ProcessAndCommit();
    return true;
}

bool QVInteriorDrawing::CheckEraseDrawnWall(const QVVector& inFirst, const QVVector& inSecond)
{
    if (!mMap)
        return false;
    const QVGridCoord3D a = VertexOf(inFirst);
    const QVGridCoord3D b = VertexOf(inSecond);
    if (!IsOneStep(a, b))
        return false;
    bool removed = false;
    // Every room is searched, not just those beside the edge, and each gives up at most one
    // matching wall.
    for (QVInteriorRoom& room : mMap->GetRooms())
    {
        const int32_t index = FindInteriorWall(room, a, b);
        if (index < 0)
            continue;
        room.mRoomInteriorWalls.RemoveAt(index);
        removed = true;
    }
    // Processing waits until the loop is done, so the room list is not reworked while it is being
    // walked, and runs once however many rooms held the wall.
    if (removed)
        ProcessAndCommit();
    return removed;
}
