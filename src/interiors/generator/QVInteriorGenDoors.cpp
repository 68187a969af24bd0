// The interior generator's doors, corner marks and wide-door cells: one door per path (between
// two touching rooms, or between a hallway and each of its rooms) where the wall suits it best, a
// wide door where both of its cells open between its two rooms, a door from the entrance room
// into the building where no path gives it one (the rooms still shut off from the entrance are
// QVInteriorGenSealedRooms.cpp's).

#include "interiors/generator/QVInteriorGen.h"

#include "content/manager/QVContentManager.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVScalarMath.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace
{
// The side cell a wide door on inCell's side inDirection spreads into: x - 1 for a door on the
// north or south side, y - 1 for one on the east or west side.
QVGridCoord3D WideDoorSideCell(const QVGridCoord3D& inCell, int32_t inDirection)
{
    const bool northOrSouth = inDirection == QVCompassDir::North || inDirection == QVCompassDir::South;
    return northOrSouth ? QVGridCoord3D(inCell.x - 1, inCell.y, inCell.z)
                        : QVGridCoord3D(inCell.x, inCell.y - 1, inCell.z);
}

// The boundary pair one cell beyond inPair on the far side from the wide door's side cells (x + 1
// for a door on the north or south side, y + 1 for one on the east or west side): a door there
// spreads back over inPair. Null when the two rooms do not touch there.
const QVRoomGenResult::CellPair* FindShiftedPair(const std::vector<QVRoomGenResult::CellPair>& inPairs,
                                                 const QVRoomGenResult::CellPair& inPair, int32_t inDirection)
{
    const bool northOrSouth = inDirection == QVCompassDir::North || inDirection == QVCompassDir::South;
    const QVGridCoord3D step = northOrSouth ? QVGridCoord3D(1, 0, 0) : QVGridCoord3D(0, 1, 0);
    for (const QVRoomGenResult::CellPair& pair : inPairs)
    {
        if (pair.first == inPair.first + step && pair.second == inPair.second + step)
            return &pair;
    }
    return nullptr;
}

// One cell a door stands on and the room the cell must belong to for the door to join its rooms.
struct QVDoorSpanCell
{
    QVGridCoord3D mCell;
    int32_t mRoom = 0;
};
} // namespace

bool QVInteriorGen::HasDoorBetween(int32_t inA, int32_t inB) const
{
    for (const QVGenDoor& door : mDoors)
    {
        if ((door.mRoomA == inA && door.mRoomB == inB) || (door.mRoomA == inB && door.mRoomB == inA))
            return true;
    }
    return false;
}

int32_t QVInteriorGen::DoorTypeSize(QVEnum inType) const
{
    // An empty or unregistered type loses the type choice against any registered one.
    if (inType.IsEmpty() || !mpContent || !mpContent->HasEntityType(inType))
        return -1;
    return mpContent->GetEntityTypeDoorSize(inType);
}

void QVInteriorGen::PlaceDoors()
{
    for (QVInteriorGenCell& cell : mCells)
        std::fill(std::begin(cell.mDoorSizes), std::end(cell.mDoorSizes), 0);
    mDoors.clear();
    for (const QVInteriorGenConnection& path : mPaths)
    {
        const int32_t pathID = path.GetID();
        QVRoomGenResult* a = FindResult(path.mEndA);
        if (a && a->mBoundaries.count(path.mEndB) != 0)
        {
            // The rooms touch: one door between them, and the path's own corridor is not needed.
            AddDoor(*a, path.mEndB);
            QVRoomGenResult* hallway = FindResult(pathID);
            if (hallway && hallway->mHallway && hallway->mNames.size() == 1 && !hallway->mCells.empty())
            {
                mResults.erase(std::remove_if(mResults.begin(), mResults.end(),
                                              [hallway](const QVSmartReference<QVRoomGenResult>& r)
                                              { return r.Get() == hallway; }),
                               mResults.end());
                mResultsById.erase(pathID);
            }
            continue;
        }
        QVRoomGenResult* hallway = FindResult(pathID);
        if (!hallway)
            continue;
        if (!HasDoorBetween(hallway->mID, path.mEndA))
            AddDoor(*hallway, path.mEndA);
        if (!HasDoorBetween(hallway->mID, path.mEndB))
            AddDoor(*hallway, path.mEndB);
    }
    AddEntranceDoors();
    JoinSealedRooms();
}

void QVInteriorGen::AddEntranceDoors()
{
    // The entrance room holds no cells of the grid (its cells are closed before the fills), so
    // no path's door reaches it: AddDoor finds no cells where a room touches it, and the
    // airlock path's corridor, merged into its far room or a hallway of its own, gets its door
    // only at that far end. The way in is left to the hand-made entrance map laid over the
    // entrance cells, which may have no inner door of its own; a door that two generated rooms
    // share on a soft entrance cell (a cell of that map) opens from the entrance once the map
    // is laid over it, not from the room that held the cell. So the airlock path's room (its
    // hallway, or its far room) gets a door from the entrance where it touches the entrance
    // cells, unless one already joins them; and when no door at all opens from the entrance,
    // the best room touching it gets one.
    const int32_t entranceID = GetEntranceID();
    if (entranceID == 0 || mEntranceCells.empty() || !FindResult(entranceID))
        return;
    for (const QVInteriorGenConnection& path : mPaths)
    {
        if (path.mEndA != entranceID)
            continue;
        const QVRoomGenResult* hallway = FindResult(path.GetID());
        const int32_t inner = hallway && hallway->mHallway ? hallway->mID : path.mEndB;
        if (inner != 0 && !HasEntranceDoorTo(inner))
            AddEntranceDoor(inner);
        break;
    }
    if (!HasEntranceDoorTo(0))
        AddEntranceDoor(0);
}

bool QVInteriorGen::HasEntranceDoorTo(int32_t inRoom) const
{
    for (const QVGenDoor& door : mDoors)
    {
        const QVGridCoord3D other = door.mCell.GetNeighbour(door.mDirection);
        if (!IsInGrid(door.mCell) || !IsInGrid(other))
            continue;
        const bool firstIsEntrance = GetCell(door.mCell).mEntrance != 0;
        if (firstIsEntrance == (GetCell(other).mEntrance != 0))
            continue;
        const QVGridCoord3D& inside = firstIsEntrance ? other : door.mCell;
        if (inRoom == 0 || GetCell(inside).mOwner == inRoom)
            return true;
    }
    return false;
}

void QVInteriorGen::AddEntranceDoor(int32_t inRoom)
{
    // Every side of an entrance cell that faces a cell of a room or hallway (of inRoom, or of
    // any when 0) is a candidate, scored on the room's side as AddDoor scores a door's sides.
    // The door must stand between the entrance and that room: a wide door's side cells are an
    // entrance cell and an open cell beside the room's (ApplyCornersAndWideDoors hands the
    // latter to the room), and no cell of the span is one another door needs elsewhere. A side
    // whose cells already lie in the two rooms goes before one that moves a cell; without any
    // candidate nothing is added.
    const QVRoomGenResult* entrance = FindResult(GetEntranceID());
    const QVGridCoord3D* bestCell = nullptr;
    bool bestMovesNoCell = false;
    float bestScore = -FLT_MAX;
    QVGenDoor bestDoor;
    for (const QVGridCoord3D& cell : mEntranceCells)
    {
        if (!IsInGrid(cell))
            continue;
        for (int32_t d = QVCompassDir::North; d <= QVCompassDir::West; ++d)
        {
            const QVGridCoord3D inside = cell.GetNeighbour(d);
            if (!IsInGrid(inside) || GetCell(inside).mEntrance != 0)
                continue;
            const int32_t room = GetCell(inside).mOwner;
            if (room == 0 || (inRoom != 0 && room != inRoom) || !FindResult(room))
                continue;
            QVGenDoor door = ChooseDoorType(*entrance, room);
            bool movesNoCell = true;
            if (door.mSize > 1)
            {
                const QVGridCoord3D outerSide = WideDoorSideCell(cell, d);
                const QVGridCoord3D innerSide = WideDoorSideCell(inside, d);
                if (!IsInGrid(outerSide) || GetCell(outerSide).mEntrance == 0 || !IsOpen(innerSide))
                    continue;
                movesNoCell = GetCell(innerSide).mOwner == room;
            }
            if (!DoorSpanKeepsRooms(cell, d, door.mSize))
                continue;
            const float score = DoorScore(inside, QVCompassDir::GetOpposite(d));
            const bool better = movesNoCell != bestMovesNoCell ? movesNoCell : score > bestScore;
            if (!bestCell || better)
            {
                bestCell = &cell;
                bestMovesNoCell = movesNoCell;
                bestScore = score;
                door.mCell = cell;
                door.mDirection = d;
                door.mRoomA = entrance->mID;
                door.mRoomB = room;
                bestDoor = door;
            }
        }
    }
    if (bestCell)
        RecordDoor(bestDoor);
}

void QVInteriorGen::RecordDoor(const QVGenDoor& inDoor)
{
    mDoors.push_back(inDoor);
    GetCell(inDoor.mCell).mDoorSizes[inDoor.mDirection] = inDoor.mSize;
    GetCell(inDoor.mCell.GetNeighbour(inDoor.mDirection)).mDoorSizes[QVCompassDir::GetOpposite(inDoor.mDirection)] =
        inDoor.mSize;
}

void QVInteriorGen::AddDoor(QVRoomGenResult& ioResult, int32_t inOtherID)
{
    const auto pairs = ioResult.mBoundaries.find(inOtherID);
    if (pairs == ioResult.mBoundaries.end() || pairs->second.empty())
        return;
    QVGenDoor door = ChooseDoorType(ioResult, inOtherID);

    // The door stands on the first pair of the greatest score. A wide door there spreads into
    // the side cells at x - 1 (y - 1); when its cells would not all end in its two rooms
    // (DoorSpanKeepsRooms), it moves one cell the other way, so that it still covers the best
    // pair; failing that it takes the best-scoring pair whose cells do, and only when no pair's
    // do, the best pair of all. A place whose side cells already lie in the door's rooms goes
    // before one that takes a cell from a third room (which may need that cell for a door of
    // its own), in each of those steps.
    const auto rank = [this, &door](const QVRoomGenResult::CellPair* inPair)
    {
        if (!inPair)
            return -1;
        const int32_t d = inPair->first.GetDirectionTo(inPair->second);
        if (!DoorSpanKeepsRooms(inPair->first, d, door.mSize))
            return 0;
        return DoorSpanTakesNoCell(inPair->first, d, door.mSize) ? 2 : 1;
    };
    const QVRoomGenResult::CellPair* best = nullptr;
    const QVRoomGenResult::CellPair* bestOfRank[3] = {nullptr, nullptr, nullptr};
    float bestScore = -FLT_MAX;
    float bestOfRankScore[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const QVRoomGenResult::CellPair& pair : pairs->second)
    {
        const int32_t d = pair.first.GetDirectionTo(pair.second);
        if (d < QVCompassDir::North || d > QVCompassDir::West)
            continue;
        // A wide door never spreads across the hand-made entrance's edge: its half there would
        // open onto the entrance room, and the cell it takes would bar the entrance's own door.
        if (DoorSpanCrossesEntrance(pair.first, d, door.mSize))
            continue;
        const float score = DoorScore(pair.first, d) + DoorScore(pair.second, QVCompassDir::GetOpposite(d));
        if (!best || score > bestScore)
        {
            bestScore = score;
            best = &pair;
        }
        const int32_t r = rank(&pair);
        if (!bestOfRank[r] || score > bestOfRankScore[r])
        {
            bestOfRankScore[r] = score;
            bestOfRank[r] = &pair;
        }
    }
    if (!best)
        return;
    const QVRoomGenResult::CellPair* shifted =
        FindShiftedPair(pairs->second, *best, best->first.GetDirectionTo(best->second));
    for (const int32_t r : {2, 1})
    {
        if (rank(best) == r)
            break;
        if (rank(shifted) == r)
        {
            best = shifted;
            break;
        }
        if (bestOfRank[r])
        {
            best = bestOfRank[r];
            break;
        }
    }

    door.mCell = best->first;
    door.mDirection = best->first.GetDirectionTo(best->second);
    door.mRoomA = ioResult.mID;
    door.mRoomB = inOtherID;
    RecordDoor(door);
}

QVGenDoor QVInteriorGen::ChooseDoorType(const QVRoomGenResult& inResult, int32_t inOtherID) const
{
    const QVRoomGenResult* other = FindResult(inOtherID);
    const QVEnum ownType = inResult.mDoorType;
    const QVEnum otherType = other ? other->mDoorType : QVEnum();
    const int32_t ownSize = DoorTypeSize(ownType);
    const int32_t otherSize = DoorTypeSize(otherType);
    QVGenDoor door;
    if (!ownType.IsEmpty() && ownSize >= otherSize)
    {
        door.mType = ownType;
        door.mSize = ownSize;
    }
    else if (!otherType.IsEmpty())
    {
        door.mType = otherType;
        door.mSize = otherSize;
    }
    else
    {
        door.mType = mDefaultDoorType;
        door.mSize = DoorTypeSize(mDefaultDoorType);
    }
    return door;
}

int32_t QVInteriorGen::HeldBy(const QVGridCoord3D& inCell) const
{
    // The hand-made entrance map's rooms are laid over the generated rooms when the interior map
    // merges it, so its cells end in the entrance whoever holds them here (the soft entrance
    // cells). No generated room has a negative id.
    const QVInteriorGenCell& cell = GetCell(inCell);
    return cell.mEntrance != 0 ? -1 : cell.mOwner;
}

bool QVInteriorGen::DoorSpanKeepsRooms(const QVGridCoord3D& inCell, int32_t inDirection, int32_t inSize) const
{
    // The door's cells, and for a wide door the side cells it spreads into, each with the room
    // it must end in: the room of the door's cell on the same side. ApplyCornersAndWideDoors
    // hands a side cell to that room, which it cannot do for a cell of the hand-made entrance
    // (laid over the generated rooms later) nor outside the grid; and a cell another door already
    // stands on must stay in the room that door needs.
    const QVGridCoord3D otherCell = inCell.GetNeighbour(inDirection);
    std::vector<QVDoorSpanCell> span = {{inCell, HeldBy(inCell)}, {otherCell, HeldBy(otherCell)}};
    if (inSize > 1)
    {
        if (DoorSpanCrossesEntrance(inCell, inDirection, inSize))
            return false;
        for (int32_t i = 0; i < 2; ++i)
        {
            const QVGridCoord3D side = WideDoorSideCell(span[i].mCell, inDirection);
            if (!IsInGrid(side))
                return false;
            span.push_back({side, span[i].mRoom});
        }
    }
    for (const QVGenDoor& door : mDoors)
    {
        const QVGridCoord3D doorOther = door.mCell.GetNeighbour(door.mDirection);
        std::vector<QVDoorSpanCell> taken = {{door.mCell, HeldBy(door.mCell)}, {doorOther, HeldBy(doorOther)}};
        if (door.mSize > 1)
        {
            taken.push_back({WideDoorSideCell(door.mCell, door.mDirection), taken[0].mRoom});
            taken.push_back({WideDoorSideCell(doorOther, door.mDirection), taken[1].mRoom});
        }
        for (const QVDoorSpanCell& own : span)
        {
            for (const QVDoorSpanCell& other : taken)
            {
                if (own.mCell == other.mCell && own.mRoom != other.mRoom)
                    return false;
            }
        }
    }
    return true;
}

bool QVInteriorGen::DoorSpanTakesNoCell(const QVGridCoord3D& inCell, int32_t inDirection, int32_t inSize) const
{
    if (inSize < 2)
        return true;
    for (const QVGridCoord3D& cell : {inCell, inCell.GetNeighbour(inDirection)})
    {
        const QVGridCoord3D side = WideDoorSideCell(cell, inDirection);
        if (!IsInGrid(cell) || !IsInGrid(side) || HeldBy(side) != HeldBy(cell))
            return false;
    }
    return true;
}

bool QVInteriorGen::DoorSpanCrossesEntrance(const QVGridCoord3D& inCell, int32_t inDirection, int32_t inSize) const
{
    if (inSize < 2)
        return false;
    for (const QVGridCoord3D& cell : {inCell, inCell.GetNeighbour(inDirection)})
    {
        const QVGridCoord3D side = WideDoorSideCell(cell, inDirection);
        if (IsInGrid(cell) && IsInGrid(side) && (GetCell(side).mEntrance != 0) != (GetCell(cell).mEntrance != 0))
            return true;
    }
    return false;
}

float QVInteriorGen::DoorScore(const QVGridCoord3D& inCell, int32_t inDirection) const
{
    const QVInteriorGenCell& cell = GetCell(inCell);
    // Depth of the room behind the door, and room beside it for the frame.
    const float behind = static_cast<float>(std::clamp<int32_t>(cell.mEdgeRuns[QVCompassDir::GetOpposite(inDirection)], 0, 4));
    int32_t left = inDirection;
    int32_t right = inDirection;
    QVCompassDir::GetAdjacents(inDirection, left, right);
    const float beside = static_cast<float>(std::min(cell.mEdgeRuns[left], cell.mEdgeRuns[right]));
    return behind + QVRemapClamped(beside, 2.0f, 0.0f, 0.0f, -3.0f) + (cell.mFloorEdge ? 10.0f : 0.0f);
}

int32_t QVInteriorGen::CornerDirection(int32_t inX, int32_t inY, int32_t inZ) const
{
    const int32_t owner = OwnerAt(inX, inY, inZ);
    const bool north = inY + 1 < mDepth && OwnerAt(inX, inY + 1, inZ) == owner;
    const bool east = inX + 1 < mWidth && OwnerAt(inX + 1, inY, inZ) == owner;
    const bool south = inY - 1 >= 0 && OwnerAt(inX, inY - 1, inZ) == owner;
    const bool west = inX - 1 >= 0 && OwnerAt(inX - 1, inY, inZ) == owner;
    const auto diagonalIsOwn = [&](int32_t inDirection)
    {
        const QVGridCoord3D n = QVGridCoord3D(inX, inY, inZ).GetNeighbour(inDirection);
        return IsInGrid(n) && GetCell(n).mOwner == owner;
    };
    if (north && east && !south && !west && diagonalIsOwn(QVCompassDir::NorthEast))
        return QVCompassDir::NorthEast;
    if (north && west && !east && !south && diagonalIsOwn(QVCompassDir::NorthWest))
        return QVCompassDir::NorthWest;
    if (east && south && !north && !west && diagonalIsOwn(QVCompassDir::SouthEast))
        return QVCompassDir::SouthEast;
    if (south && west && !north && !east && diagonalIsOwn(QVCompassDir::SouthWest))
        return QVCompassDir::SouthWest;
    return -1;
}

void QVInteriorGen::JoinWideDoorCell(const QVGridCoord3D& inCell, int32_t inOwner, QVRoomGenResult& ioResult)
{
    // A wide door spreads into the side cell at x - 1 or y - 1; on column or row 0 there is none.
    if (!IsInGrid(inCell))
        return;
    QVInteriorGenCell& cell = GetCell(inCell);
    if (cell.mOwner != 0)
    {
        if (QVRoomGenResult* previous = FindResult(cell.mOwner))
            previous->RemoveCell(inCell);
    }
    cell.mOwner = inOwner;
    ioResult.mCells.push_back(inCell);
}

void QVInteriorGen::ApplyCornersAndWideDoors()
{
    for (QVInteriorGenCell& cell : mCells)
        cell.mCorner = -1;
    for (int32_t z = 0; z < mHeight; ++z)
    {
        for (int32_t y = 0; y < mDepth; ++y)
        {
            for (int32_t x = 0; x < mWidth; ++x)
            {
                const QVGridCoord3D coord(x, y, z);
                const int32_t owner = GetCell(coord).mOwner;
                QVRoomGenResult* result = owner != 0 ? FindResult(owner) : nullptr;
                if (!result)
                    continue;
                const QVInteriorGenCell& cell = GetCell(coord);
                if (result->mAngledCorners && cell.mSoftEntrance == 0 &&
                    std::all_of(std::begin(cell.mDoorSizes), std::end(cell.mDoorSizes),
                                [](int32_t inSize) { return inSize < 1; }))
                {
                    const int32_t corner = CornerDirection(x, y, z);
                    if (corner != -1)
                        GetCell(coord).mCorner = corner;
                }
                if (cell.mDoorSizes[QVCompassDir::North] > 1 || cell.mDoorSizes[QVCompassDir::South] > 1)
                    JoinWideDoorCell(QVGridCoord3D(x - 1, y, z), owner, *result);
                if (cell.mDoorSizes[QVCompassDir::East] > 1 || cell.mDoorSizes[QVCompassDir::West] > 1)
                    JoinWideDoorCell(QVGridCoord3D(x, y - 1, z), owner, *result);
            }
        }
    }
}
