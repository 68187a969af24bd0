// The interior generator's sealed rooms: the rooms that the doors of the paths and of the
// entrance leave shut off from the entrance room get a door where one fits (PlaceDoors' last
// step), and a room where none fits, once the wide doors have taken their cells, joins the
// reached room beside it (Finalize).

#include "interiors/generator/QVInteriorGen.h"

#include "runtime/math/QVCompassDir.h"

#include <algorithm>
#include <cfloat>
#include <map>
#include <set>

bool QVInteriorGen::HasCellOutsideEntrance(const QVRoomGenResult& inResult) const
{
    for (const QVGridCoord3D& cell : inResult.mCells)
    {
        if (IsInGrid(cell) && GetCell(cell).mEntrance == 0)
            return true;
    }
    return false;
}

std::set<int32_t> QVInteriorGen::RoomsReachedFromEntrance() const
{
    // A door joins the rooms its two cells end in once the interior map is made: a cell of the
    // hand-made entrance ends in the entrance room, whoever holds it here.
    const int32_t entranceID = GetEntranceID();
    const auto roomOf = [this, entranceID](const QVGridCoord3D& inCell)
    {
        const int32_t held = HeldBy(inCell);
        return held == -1 ? entranceID : held;
    };
    std::set<int32_t> reached = {entranceID};
    for (bool grew = true; grew;)
    {
        grew = false;
        for (const QVGenDoor& door : mDoors)
        {
            const QVGridCoord3D other = door.mCell.GetNeighbour(door.mDirection);
            if (!IsInGrid(door.mCell) || !IsInGrid(other))
                continue;
            const int32_t a = roomOf(door.mCell);
            const int32_t b = roomOf(other);
            if (reached.count(a) != reached.count(b))
            {
                reached.insert(a);
                reached.insert(b);
                grew = true;
            }
        }
    }
    return reached;
}

void QVInteriorGen::JoinSealedRooms()
{
    // The paths' doors join each path's rooms where a door fits between them; where none does
    // (a wide door whose side cells cannot end in its rooms, rooms that touch only where the
    // entrance lies between), a room may be left that no door leads to from the entrance. Such
    // a room gets the best door that fits, side cells included, to a room the entrance already
    // reaches, or else from the entrance; one door at a time, until every room with cells is
    // reached or no door fits.
    const int32_t entranceID = GetEntranceID();
    if (entranceID == 0 || mEntranceCells.empty() || !FindResult(entranceID))
        return;
    while (true)
    {
        const std::set<int32_t> reached = RoomsReachedFromEntrance();
        bool found = false;
        float bestScore = -FLT_MAX;
        QVGenDoor bestDoor;
        for (const QVSmartReference<QVRoomGenResult>& result : mResults)
        {
            if (reached.count(result->mID) != 0 || !HasCellOutsideEntrance(*result))
                continue;
            for (const auto& [other, pairs] : result->mBoundaries)
            {
                if (reached.count(other) == 0)
                    continue;
                QVGenDoor door = ChooseDoorType(*result, other);
                for (const QVRoomGenResult::CellPair& pair : pairs)
                {
                    const int32_t d = pair.first.GetDirectionTo(pair.second);
                    if (d < QVCompassDir::North || d > QVCompassDir::West || GetCell(pair.first).mEntrance != 0 ||
                        GetCell(pair.second).mEntrance != 0 || !DoorSpanKeepsRooms(pair.first, d, door.mSize))
                        continue;
                    const float score =
                        DoorScore(pair.first, d) + DoorScore(pair.second, QVCompassDir::GetOpposite(d));
                    if (!found || score > bestScore)
                    {
                        found = true;
                        bestScore = score;
                        door.mCell = pair.first;
                        door.mDirection = d;
                        door.mRoomA = result->mID;
                        door.mRoomB = other;
                        bestDoor = door;
                    }
                }
            }
        }
        if (found)
        {
            RecordDoor(bestDoor);
            continue;
        }
        // No sealed room touches a reached one: the first that the entrance can open onto.
        const size_t doors = mDoors.size();
        for (const QVSmartReference<QVRoomGenResult>& result : mResults)
        {
            if (reached.count(result->mID) == 0 && result->mID != entranceID && HasCellOutsideEntrance(*result))
            {
                AddEntranceDoor(result->mID);
                if (mDoors.size() != doors)
                    break;
            }
        }
        if (mDoors.size() == doors)
            return;
    }
}

void QVInteriorGen::MergeSealedRooms()
{
    // A room that no door reaches from the entrance once the wide doors have taken their side
    // cells (a door may take a small room's only cell on its floor, leaving the room's cells
    // above it shut in) cannot be walked into: its cells join the reached room that touches
    // them on most faces, and it is left without cells.
    const int32_t entranceID = GetEntranceID();
    if (entranceID == 0 || mEntranceCells.empty() || !FindResult(entranceID))
        return;
    static constexpr int32_t kFaces[6][3] = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    for (bool merged = true; merged;)
    {
        merged = false;
        const std::set<int32_t> reached = RoomsReachedFromEntrance();
        for (const QVSmartReference<QVRoomGenResult>& result : mResults)
        {
            if (reached.count(result->mID) != 0 || !HasCellOutsideEntrance(*result))
                continue;
            std::map<int32_t, int32_t> faces;
            for (const QVGridCoord3D& cell : result->mCells)
            {
                for (const auto& face : kFaces)
                {
                    const QVGridCoord3D next(cell.x + face[0], cell.y + face[1], cell.z + face[2]);
                    const int32_t owner = IsInGrid(next) ? HeldBy(next) : 0;
                    if (owner > 0 && owner != result->mID && reached.count(owner) != 0 && FindResult(owner))
                        ++faces[owner];
                }
            }
            int32_t target = 0;
            for (const auto& [owner, count] : faces)
                target = target == 0 || count > faces[target] ? owner : target;
            if (target == 0)
                continue;
            QVRoomGenResult& into = *FindResult(target);
            for (const QVGridCoord3D& cell : result->mCells)
            {
                GetCell(cell).mOwner = target;
                into.mCells.push_back(cell);
                // The room's box holds its cells (its decorations are laid out in it).
                const QVGridCoord3D& low = into.mMinimum;
                const QVGridCoord3D& high = into.mMaximum;
                into.mMinimum =
                    QVGridCoord3D(std::min(low.x, cell.x), std::min(low.y, cell.y), std::min(low.z, cell.z));
                into.mMaximum =
                    QVGridCoord3D(std::max(high.x, cell.x), std::max(high.y, cell.y), std::max(high.z, cell.z));
                // No angled corner cuts into or out of the cells that now meet.
                for (const auto& face : kFaces)
                {
                    const QVGridCoord3D next(cell.x + face[0], cell.y + face[1], cell.z + face[2]);
                    if (IsInGrid(next))
                        GetCell(next).mCorner = GetCell(next).mOwner == target ? -1 : GetCell(next).mCorner;
                }
                GetCell(cell).mCorner = -1;
            }
            result->mCells.clear();
            merged = true;
        }
    }
}
