/*
 * Keeps the doors in mDoors and derives everything else about them from that list. AddDoor reduces
 * each door to a west edge, a south edge or a diagonal, and the later steps depend on that form.
 * ProcessDoorsToGrid writes the door IDs to mCorners, where GetCellDoorID and IsDoorInWall read
 * them. LinkRoomDoors needs the cell owners to be set, as it uses them to find the rooms on both
 * sides. CreateDoorObjects makes one map object per door, tied to it by mLocalID.
 */
#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRandom.h"

using Flags = QVInteriorCellFlags;

// ioCell returns the cell under which the door is stored: an east door at (3, 2) becomes a west
// door at (4, 2). The cell is changed even if the type turns out to be unknown and no door is
// added.
void QVInteriorMap::AddDoor(const QVString& inType, int32_t inSeed, QVGridCoord3D& ioCell, int32_t inDirection,
                            bool inIsEntrance)
{
    // Doors are kept on the W and S edges: an E door is the W door of the east neighbour, an N
    // door the S door of the north one.
    if (inDirection == QVCompassDir::East)
    {
        inDirection = QVCompassDir::West;
        ++ioCell.x;
    }
    else if (inDirection == QVCompassDir::North)
    {
        inDirection = QVCompassDir::South;
        ++ioCell.y;
    }
    const QVEnum type(inType);
    if (!mrContent.HasEntityType(type))
        return;
    QVInteriorDoor& door = mDoors.AddDefault();
    // The ID comes from the set of used seeds and may differ from inSeed, so later lookups must
    // use mLocalID.
    door.mLocalID = QVAddUniqueSeed(mUsedSeeds, inSeed);
    door.mType = type;
    door.mCoordX = ioCell.x;
    door.mCoordY = ioCell.y;
    door.mCoordZ = ioCell.z;
    door.mDirection = inDirection;
    door.mDoorSize = mrContent.GetEntityTypeDoorSize(type);
    door.mIsEntrance = inIsEntrance;
}

QVInteriorDoor* QVInteriorMap::FindDoor(int32_t inLocalID)
{
    for (QVInteriorDoor& door : mDoors)
        if (door.mLocalID == inLocalID)
            return &door;
    return nullptr;
}

// Reads a side from the corner that stores it. The north side of (2, 4) is the south door at
// corner (2, 5), and east is likewise found at x + 1. Cells outside the corner grid give 0.
int32_t QVInteriorMap::GetCellDoorID(int32_t inX, int32_t inY, int32_t inZ, int32_t inSide) const
{
    if (!mCorners.IsInside(inX, inY, inZ))
        return 0;
    const QVCornerDoors none;
    switch (inSide)
    {
    case QVCompassDir::North: return mCorners.Get(inX, inY + 1, inZ, none).mSouthDoor;
    case QVCompassDir::East: return mCorners.Get(inX + 1, inY, inZ, none).mWestDoor;
    case QVCompassDir::South: return mCorners.Get(inX, inY, inZ, none).mSouthDoor;
    case QVCompassDir::West: return mCorners.Get(inX, inY, inZ, none).mWestDoor;
    // A cell has one diagonal door entry, so all diagonal directions lead to the same ID.
    case QVCompassDir::NorthEast:
    case QVCompassDir::SouthEast:
    case QVCompassDir::SouthWest:
    case QVCompassDir::NorthWest:
    case QVInteriorDoor::QV_DIAGONAL: return mCorners.Get(inX, inY, inZ, none).mDiagonalDoor;
    default: return 0;
    }
}

// An ID alone is not enough: for an edge, both cells must have a wall on it, and for a diagonal
// the cell must be cut. North and east give false, so callers have to ask the neighbour for its
// south or west side.
bool QVInteriorMap::IsDoorInWall(int32_t inX, int32_t inY, int32_t inZ, int32_t inSide) const
{
    if (!mCells.IsInside(inX, inY, inZ))
        return false;
    const uint32_t flags = GetCellFlags(inX, inY, inZ);
    switch (inSide)
    {
    case QVCompassDir::West:
        // Column 0 has no western neighbour whose wall could be checked, so it gives false.
        return inX >= 1 && GetCellDoorID(inX, inY, inZ, QVCompassDir::West) != 0 && (flags & Flags::QV_WALL_W) &&
               (GetCellFlags(inX - 1, inY, inZ) & Flags::QV_WALL_E);
    case QVCompassDir::South:
        return inY >= 1 && mCorners.IsInside(inX, inY, inZ) && mCorners.Get(inX, inY, inZ, {}).mSouthDoor != 0 &&
               (flags & Flags::QV_WALL_S) && (GetCellFlags(inX, inY - 1, inZ) & Flags::QV_WALL_N);
    case QVInteriorDoor::QV_DIAGONAL:
        // Both diagonal flags are compared as complete masks, so a cell with just part of one does
        // not count as cut.
        return ((flags & Flags::QV_DIAG_SWNE) == Flags::QV_DIAG_SWNE ||
                (flags & Flags::QV_DIAG_NWSE) == Flags::QV_DIAG_NWSE) &&
               GetCellDoorID(inX, inY, inZ, QVInteriorDoor::QV_DIAGONAL) != 0;
    default: return false;
    }
}

// Writes IDs without clearing old ones, and if two doors share an edge, the later one in mDoors
// wins. A door larger than 1 takes a second edge: a south door at (5, 2) is also written to (4,
// 2), so its own corner is its centre.
void QVInteriorMap::ProcessDoorsToGrid()
{
    for (const QVInteriorDoor& door : mDoors)
    {
        const int32_t x = door.mCoordX, y = door.mCoordY, z = door.mCoordZ;
        QVCornerDoors* corner = mCorners.Find(x, y, z);
        switch (door.mDirection)
        {
        case QVCompassDir::West:
            if (corner)
                corner->mWestDoor = door.mLocalID;
            // At y = 0 there is no cell below, so a wide door there marks its own edge and nothing
            // more.
            if (door.mDoorSize > 1 && y > 0)
                if (QVCornerDoors* below = mCorners.Find(x, y - 1, z))
                    below->mWestDoor = door.mLocalID;
            break;
        case QVCompassDir::South:
            if (corner)
                corner->mSouthDoor = door.mLocalID;
            if (door.mDoorSize > 1 && x > 0)
                if (QVCornerDoors* left = mCorners.Find(x - 1, y, z))
                    left->mSouthDoor = door.mLocalID;
            break;
        case QVInteriorDoor::QV_DIAGONAL:
            if (corner)
                corner->mDiagonalDoor = door.mLocalID;
            break;
        default:
            QV_REPORT_ERROR(QVString("ProcessDoorsToGrid unrecognized door direction: ") + door.mDirection);
            break;
        }
    }
}

// Covers the same two cells per wide door as ProcessDoorsToGrid. It sets the south or west wall
// and not the facing north or east one, which IsDoorInWall also requires; the second pass of
// BuildCellFlags adds walls opposite closed sides.
void QVInteriorMap::MarkWideDoorWalls()
{
    for (int32_t i = mDoors.GetCount() - 1; i >= 0; --i)
    {
        const QVInteriorDoor& door = mDoors[i];
        if (door.mDoorSize <= 1)
            continue;
        const int32_t x = door.mCoordX, y = door.mCoordY, z = door.mCoordZ;
        if (door.mDirection == QVCompassDir::South)
        {
            AddCellBits(x, y, z, Flags::QV_WALL_S);
            AddCellBits(x - 1, y, z, Flags::QV_WALL_S);
        }
        else if (door.mDirection == QVCompassDir::West)
        {
            AddCellBits(x, y, z, Flags::QV_WALL_W);
            AddCellBits(x, y - 1, z, Flags::QV_WALL_W);
        }
    }
}

void QVInteriorMap::LinkRoomDoors()
{
    // All lists are emptied first, so the links can be rebuilt after doors or owners change
    // without duplicates.
    for (QVInteriorRoom& room : mRooms)
        room.mRoomDoors.SetCount(0);
    for (const QVInteriorDoor& door : mDoors)
    {
        const int32_t x = door.mCoordX, y = door.mCoordY, z = door.mCoordZ;
        int32_t a = 0, b = 0, d = QVCompassDir::NoDirection;
        switch (door.mDirection)
        {
        case QVCompassDir::West:
            a = GetCellOwner(x, y, z, QV_TRI_W);
            b = GetCellOwner(x - 1, y, z, QV_TRI_E);
            d = QVCompassDir::West;
            break;
        case QVCompassDir::South:
            a = GetCellOwner(x, y, z, QV_TRI_S);
            b = GetCellOwner(x, y - 1, z, QV_TRI_N);
            d = QVCompassDir::South;
            break;
        case QVInteriorDoor::QV_DIAGONAL:
        {
            // North and south triangles lie in different halves for either cut. With NWSE the
            // north triangle belongs to the north-east half, so the way from a to b is south-west.
            a = GetCellOwner(x, y, z, QV_TRI_N);
            b = GetCellOwner(x, y, z, QV_TRI_S);
            const int32_t shape = GetCellShape(x, y, z);
            d = shape == QV_SHAPE_NWSE ? QVCompassDir::SouthWest
                : shape == QV_SHAPE_SWNE ? QVCompassDir::SouthEast
                                         : QVCompassDir::NoDirection;
            break;
        }
        default:
            QV_REPORT_ERROR(QVString("Unrecognized Door direction: ") + door.mDirection);
            continue;
        }
        // Equal owners mean that the door lies within one room or touches none, so it links
        // nothing.
        if (a == b)
            continue;
        // A west door at (4, 2) with owner 11 there and 0 at (3, 2) gives room 11 a link to room
        // 0. HasOutsideDoor looks for exactly that 0.
        if (a != 0)
            if (QVInteriorRoom* room = FindRoom(a))
                room->mRoomDoors.Add(QVRoomDoorLink{b, door.mLocalID, d});
        if (b != 0)
            if (QVInteriorRoom* room = FindRoom(b))
            {
                // The second room sees the door from the other side. NoDirection has no opposite
                // and is passed on as it is.
                const int32_t opposite = QVCompassDir::IsValid(d) ? QVCompassDir::GetOpposite(d) : d;
                room->mRoomDoors.Add(QVRoomDoorLink{a, door.mLocalID, opposite});
            }
    }
}

void QVInteriorMap::RemoveIsDoorObjects()
{
    // Runs backward so that removing an entry does not move one that is still to be checked.
    for (int32_t i = mObjects.GetCount() - 1; i >= 0; --i)
        if (mObjects[i].mIsDoor)
            mObjects.RemoveAt(i);
}

void QVInteriorMap::RemoveDoorObjects()
{
    RemoveIsDoorObjects();
    // Has to come after the removal, so that the seeds are rebuilt from a list without the door
    // objects.
    RebuildUsedSeeds();
}

void QVInteriorMap::CreateDoorObjects()
{
    // Old door objects go first, so repeated calls do not pile up copies.
    RemoveDoorObjects();
    for (const QVInteriorDoor& door : mDoors)
    {
        QVInteriorObject& object = mObjects.AddDefault();
        // Sharing the door's ID lets an object be traced back to its door through FindDoor.
        object.mInfo.mSeed = static_cast<uint32_t>(door.mLocalID);
        object.mInfo.mType = door.mType;
        object.mIsDoor = true;
        QVVector position = GridToWorld(door.mCoordX, door.mCoordY, door.mCoordZ);
        QVVector rotation;
        // A door one cell wide stands in the middle of its edge; a wider one at its centre corner.
        const float half = door.mDoorSize == 1 ? 0.5f : 0.0f;
        switch (door.mDirection)
        {
        case QVCompassDir::West:
            // With a cell depth of 4, a door of size 1 moves 2 along the edge. A wider one stays
            // on its corner, between the two edges that ProcessDoorsToGrid marks.
            position.y += mCellSize.y * half;
            rotation = QVVector(QV_PI * 0.5f, 0.0f, 0.0f);
            break;
        case QVCompassDir::South:
            position.x += mCellSize.x * half;
            break;
        case QVInteriorDoor::QV_DIAGONAL:
        {
            position.x += mCellSize.x * half;
            position.y += mCellSize.y * half;
            const uint32_t flags = GetCellFlags(door.mCoordX, door.mCoordY, door.mCoordZ);
            const bool inside = mCells.IsInside(door.mCoordX, door.mCoordY, door.mCoordZ);
            // The door turns to follow the cut: 135 degrees for NWSE and 45 for SWNE. Outside the
            // grid, or without a diagonal flag, the rotation stays zero.
            if (inside && (flags & Flags::QV_DIAG_NWSE))
                rotation = QVVector(QV_PI * 0.75f, 0.0f, 0.0f);
            else if (inside && (flags & Flags::QV_DIAG_SWNE))
                rotation = QVVector(QV_PI * 0.25f, 0.0f, 0.0f);
            break;
        }
        default: break;
        }
        object.mInfo.mPosition = QVPreciseVector(position.x, position.y, position.z);
        object.mInfo.mRotation = rotation;
    }
}

// Empties the door list together with the room links, which hold door IDs that would otherwise
// lead nowhere. Door objects are not touched here; RemoveDoorObjects handles those.
void QVInteriorMap::ClearDoors()
{
    mDoors.SetCount(0);
    for (QVInteriorRoom& room : mRooms)
        room.mRoomDoors.SetCount(0);
    RebuildUsedSeeds();
}
