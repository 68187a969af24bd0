// The interior generator's doors, corner marks and wide-door cells: one door per path (between
// two touching rooms, or between a hallway and each of its rooms) where the wall suits it best.

#include "interiors/generator/QVInteriorGen.h"

#include "content/manager/QVContentManager.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVScalarMath.h"

#include <algorithm>
#include <cfloat>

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
}

void QVInteriorGen::AddDoor(QVRoomGenResult& ioResult, int32_t inOtherID)
{
    const auto pairs = ioResult.mBoundaries.find(inOtherID);
    if (pairs == ioResult.mBoundaries.end() || pairs->second.empty())
        return;
    float bestScore = -FLT_MAX;
    const QVRoomGenResult::CellPair* best = nullptr;
    int32_t bestDirection = 0;
    for (const QVRoomGenResult::CellPair& pair : pairs->second)
    {
        const int32_t d = pair.first.GetDirectionTo(pair.second);
        if (d < QVCompassDir::North || d > QVCompassDir::West)
            continue;
        const float score = DoorScore(pair.first, d) + DoorScore(pair.second, QVCompassDir::GetOpposite(d));
        if (!best || score > bestScore)
        {
            bestScore = score;
            best = &pair;
            bestDirection = d;
        }
    }
    if (!best)
        return;

    const QVRoomGenResult* other = FindResult(inOtherID);
    const QVEnum ownType = ioResult.mDoorType;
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
    door.mCell = best->first;
    door.mDirection = bestDirection;
    door.mRoomA = ioResult.mID;
    door.mRoomB = inOtherID;
    mDoors.push_back(door);
    GetCell(best->first).mDoorSizes[bestDirection] = door.mSize;
    GetCell(best->second).mDoorSizes[QVCompassDir::GetOpposite(bestDirection)] = door.mSize;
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
