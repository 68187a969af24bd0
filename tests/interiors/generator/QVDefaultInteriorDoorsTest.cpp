// The wide doors of the default building as the game generates it (inside the hull, the cells of
// its hand-made entrance map held for the entrance room): each stands with both of its cells on
// an edge that its two rooms share, in the generator's grid and in the interior map made from it
// with the entrance merged; the door out of the entrance room is centred on the entrance's centre
// line; every building of the seeds 1 to 300 has a door from the entrance room inward; and in
// every one a character walks from the entrance room into each room it can stand in.

#include "interiors/generator/QVDefaultInteriorFixture.h"

#include "interiors/map/QVInteriorMap.h"
#include "rules/values/QVSLTable.h"
#include "runtime/math/QVCompassDir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The planet's building and the moon's (QVBuilding.lua), and seeds whose best door cell lay at
// the west end of the entrance room's inner edge (20611, 265, 271) or on a cell that another wide
// door spread into (53017, 264), besides a few others.
constexpr int32_t kSeeds[] = {20611, 53017, 1, 2, 7, 42, 264, 265, 271, 424242};
constexpr int32_t kDefaultInteriorDoorsBuildingSeeds[] = {20611, 53017};

// The cell a wide door on the cell's side inDirection spreads into: x - 1 for a door on a north
// or south side, y - 1 for one on an east or west side (the generator and the map both take it so).
QVGridCoord3D SideCell(const QVGridCoord3D& inCell, int32_t inDirection)
{
    const bool northOrSouth = inDirection == QVCompassDir::North || inDirection == QVCompassDir::South;
    return northOrSouth ? QVGridCoord3D(inCell.x - 1, inCell.y, inCell.z)
                        : QVGridCoord3D(inCell.x, inCell.y - 1, inCell.z);
}

std::string Describe(int32_t inSeed, const QVGridCoord3D& inCell, int32_t inDirection)
{
    return "seed " + std::to_string(inSeed) + " door at (" + std::to_string(inCell.x) + ", " +
           std::to_string(inCell.y) + ", " + std::to_string(inCell.z) + ") side " + std::to_string(inDirection);
}

class QVDefaultInteriorDoorsTest : public QVDefaultInteriorFixture
{
protected:
    // The room a generator cell ends in: the entrance room for a cell of the hand-made entrance
    // (the interior map lays the entrance map's rooms over the generated ones), else its owner.
    static int32_t RoomOf(const QVInteriorGen& inGen, const QVGridCoord3D& inCell)
    {
        if (!inGen.IsInGrid(inCell))
            return -1;
        const QVInteriorGenCell& cell = inGen.GetCell(inCell);
        return cell.mEntrance != 0 ? inGen.GetEntranceID() : cell.mOwner;
    }

    // The interior map of the generated building as the interior entity makes it: imported from
    // the generator, the entrance map merged in and processed.
    QVSmartReference<QVInteriorMap> MakeMap(const QVInteriorGen& inGen)
    {
        QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*mpContent));
        map->Initialize(inGen);
        QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        table->SetString("EntrancePath", kBuildingEntrance);
        map->SetEntrancePath(*table);
        map->ProcessMerge(true);
        return map;
    }

    // The rooms on the two sides of a map door's edge at the cell (the door's own half, or its
    // side half): {the cell's room, the neighbour's room}, 0 for none.
    static std::pair<int32_t, int32_t> RoomsAcross(const QVInteriorMap& inMap, const QVGridCoord3D& inCell,
                                                   int32_t inDirection)
    {
        const auto owners = [&inMap](int32_t inX, int32_t inY, int32_t inZ)
        { return inMap.GetOwnerGrid().Get(inX, inY, inZ, QVCellOwners()); };
        if (inDirection == QVCompassDir::South)
            return {owners(inCell.x, inCell.y, inCell.z).mSouth, owners(inCell.x, inCell.y - 1, inCell.z).mNorth};
        return {owners(inCell.x, inCell.y, inCell.z).mWest, owners(inCell.x - 1, inCell.y, inCell.z).mEast};
    }

    // The rooms a character walks to from the room of the seed with every door open, as the
    // interior's room entities join them (QVRoomEntity::CollectConnectedRooms): one room entity
    // per seed, whose record is the map room of that seed (processing merged the generated
    // entrance room, which holds no cell, into the entrance map's room of the same seed),
    // following its doors (on an edge or on a diagonal) and its open connections.
    static std::set<int32_t> WalkFrom(const QVInteriorMap& inMap, int32_t inSeed)
    {
        std::set<int32_t> reached;
        std::vector<int32_t> stack = {inSeed};
        while (!stack.empty())
        {
            const int32_t seed = stack.back();
            stack.pop_back();
            const QVInteriorRoom* room = inMap.FindRoom(seed);
            if (!room || !reached.insert(seed).second)
                continue;
            for (const QVRoomDoorLink& link : room->mRoomDoors)
                stack.push_back(link.mOtherRoomID);
            for (const int32_t joined : room->mOpenConnections)
                stack.push_back(joined);
        }
        return reached;
    }

    // The cells of the processed map by the rooms that own some part of them (a room whose
    // cells all lie under the entrance map's rooms owns none).
    static std::map<int32_t, std::vector<QVGridCoord3D>> OwnedCells(const QVInteriorMap& inMap)
    {
        std::map<int32_t, std::vector<QVGridCoord3D>> owned;
        for (int32_t z = 0; z < inMap.GetGridHeight(); ++z)
            for (int32_t y = 0; y < inMap.GetGridDepth(); ++y)
                for (int32_t x = 0; x < inMap.GetGridWidth(); ++x)
                {
                    const QVCellOwners o = inMap.GetOwnerGrid().Get(x, y, z, QVCellOwners());
                    for (const int32_t seed : std::set<int32_t>{o.mNorth, o.mEast, o.mSouth, o.mWest})
                        if (seed != 0)
                            owned[seed].push_back(QVGridCoord3D(x, y, z));
                }
        return owned;
    }
};
} // namespace

TEST_F(QVDefaultInteriorDoorsTest, EveryWideDoorOfTheGeneratorStandsOnAnEdgeItsTwoRoomsShare)
{
    for (const int32_t seed : kSeeds)
    {
        const QVSmartReference<QVInteriorGen> generator = GenerateBuilding(seed);
        const QVInteriorGen& gen = *generator;
        ASSERT_FALSE(gen.GetEntranceCells().empty()) << "the entrance map's cells are held for the entrance";
        int32_t wide = 0;
        for (const QVGenDoor& door : gen.GetDoors())
        {
            if (door.mSize < 2)
                continue;
            ++wide;
            const QVGridCoord3D other = door.mCell.GetNeighbour(door.mDirection);
            const int32_t roomA = RoomOf(gen, door.mCell);
            const int32_t roomB = RoomOf(gen, other);
            const std::string where = Describe(seed, door.mCell, door.mDirection);
            EXPECT_NE(roomA, roomB) << where;
            EXPECT_EQ(RoomOf(gen, SideCell(door.mCell, door.mDirection)), roomA) << where;
            EXPECT_EQ(RoomOf(gen, SideCell(other, door.mDirection)), roomB) << where;
        }
        EXPECT_GT(wide, 0) << "seed " << seed << ": the building's doors are wide";
    }
    EXPECT_EQ(mReports.GetCount(), 0u) << ::testing::PrintToString(mReports.GetTexts());
}

TEST_F(QVDefaultInteriorDoorsTest, InTheInteriorMapEveryWideDoorOpensOntoTheTwoRoomsItJoins)
{
    for (const int32_t seed : kSeeds)
    {
        const QVSmartReference<QVInteriorMap> map = MakeMap(*GenerateBuilding(seed));
        int32_t wide = 0;
        for (const QVInteriorDoor& door : map->GetDoors())
        {
            if (door.mDoorSize < 2 || door.mDirection == QVInteriorDoor::QV_DIAGONAL)
                continue;
            ++wide;
            const QVGridCoord3D cell(door.mCoordX, door.mCoordY, door.mCoordZ);
            const std::pair<int32_t, int32_t> own = RoomsAcross(*map, cell, door.mDirection);
            const std::string where = Describe(seed, cell, door.mDirection);
            EXPECT_NE(own.first, own.second) << where;
            EXPECT_EQ(RoomsAcross(*map, SideCell(cell, door.mDirection), door.mDirection), own) << where;
        }
        // The entrance's outer door and the generated ones.
        EXPECT_GT(wide, 1) << "seed " << seed;
    }
}

// The way in: one door leads from the entrance room into the building, over the room's whole
// inner edge, centred on the outer doorway's line (the real-game walkers pass it through its west
// half, as they pass the outer doorway).
TEST_F(QVDefaultInteriorDoorsTest, TheBuildingsInnerDoorLiesOnTheEntrancesCentreLine)
{
    for (const int32_t seed : kDefaultInteriorDoorsBuildingSeeds)
    {
        const QVSmartReference<QVInteriorMap> map = MakeMap(*GenerateBuilding(seed));
        const QVInteriorDoor* outer = nullptr;
        for (const QVInteriorDoor& door : map->GetDoors())
            outer = door.mIsEntrance ? &door : outer;
        ASSERT_NE(outer, nullptr) << "seed " << seed;
        ASSERT_EQ(outer->mDirection, QVCompassDir::South);

        // The generated doors with the entrance room on one side.
        int32_t entrance = 0;
        for (const QVInteriorRoom& room : map->GetRooms())
            entrance = room.mIsEntrance ? room.mSeed : entrance;
        ASSERT_NE(entrance, 0) << "seed " << seed;
        int32_t inner = 0;
        for (const QVInteriorDoor& door : map->GetDoors())
        {
            if (door.mIsEntrance || door.mDirection == QVInteriorDoor::QV_DIAGONAL)
                continue;
            const std::pair<int32_t, int32_t> rooms =
                RoomsAcross(*map, QVGridCoord3D(door.mCoordX, door.mCoordY, door.mCoordZ), door.mDirection);
            if (rooms.first != entrance && rooms.second != entrance)
                continue;
            ++inner;
            // A wide south door's middle is its cell's corner: the outer doorway's centre line
            // runs through both.
            EXPECT_EQ(door.mDirection, QVCompassDir::South) << "seed " << seed;
            EXPECT_EQ(door.mDoorSize, 2) << "seed " << seed;
            EXPECT_EQ(door.mCoordX, outer->mCoordX) << "seed " << seed;
            EXPECT_GT(door.mCoordY, outer->mCoordY) << "seed " << seed;
        }
        EXPECT_EQ(inner, 1) << "seed " << seed;
    }
}

// The hand-made entrance map has no inner door of its own: the way into a building is a
// generated door on the entrance room's edge, with the entrance room on one side and a room of
// the building on the other over the door's whole width. Every building of the seeds 1 to 300
// has one (processing merged the entrance room's generated twin of the same seed, which holds no
// cell, into it).
TEST_F(QVDefaultInteriorDoorsTest, EveryBuildingHasADoorFromItsEntranceInward)
{
    std::vector<int32_t> sealed;
    for (int32_t seed = 1; seed <= 300; ++seed)
    {
        const QVSmartReference<QVInteriorMap> map = MakeMap(*GenerateBuilding(seed));
        int32_t entrance = 0;
        std::set<int32_t> rooms;
        for (const QVInteriorRoom& room : map->GetRooms())
        {
            entrance = room.mIsEntrance ? room.mSeed : entrance;
            if (room.mCoords.GetCount() > 0)
                rooms.insert(room.mSeed);
        }
        ASSERT_NE(entrance, 0) << "seed " << seed;
        bool wayIn = false;
        for (const QVInteriorDoor& door : map->GetDoors())
        {
            if (door.mIsEntrance || door.mDirection == QVInteriorDoor::QV_DIAGONAL)
                continue;
            const QVGridCoord3D cell(door.mCoordX, door.mCoordY, door.mCoordZ);
            std::pair<int32_t, int32_t> across = RoomsAcross(*map, cell, door.mDirection);
            if (across.second == entrance)
                std::swap(across.first, across.second);
            if (across.first != entrance || across.second == entrance || rooms.count(across.second) == 0)
                continue;
            std::pair<int32_t, int32_t> side = RoomsAcross(*map, SideCell(cell, door.mDirection), door.mDirection);
            if (side.second == entrance)
                std::swap(side.first, side.second);
            wayIn = wayIn || door.mDoorSize < 2 || side == across;
        }
        if (!wayIn)
            sealed.push_back(seed);
    }
    EXPECT_TRUE(sealed.empty()) << "seeds without a way in: " << ::testing::PrintToString(sealed);
    EXPECT_EQ(mReports.GetCount(), 0u) << ::testing::PrintToString(mReports.GetTexts());
}


// A room no door or open connection leads into cannot be entered: in every building of the
// seeds 1 to 300 and in the two default buildings, each room that owns a cell of the processed
// map is reached on foot from the entrance room. A sealed room is listed with its cells
// (relative to the entrance's origin) and the rooms beside them.
TEST_F(QVDefaultInteriorDoorsTest, EveryRoomIsReachedOnFootFromTheEntrance)
{
    std::vector<int32_t> seeds(kDefaultInteriorDoorsBuildingSeeds, kDefaultInteriorDoorsBuildingSeeds + 2);
    for (int32_t seed = 1; seed <= 300; ++seed)
        seeds.push_back(seed);
    std::vector<int32_t> sealed;
    std::string details;
    for (const int32_t seed : seeds)
    {
        const QVSmartReference<QVInteriorMap> map = MakeMap(*GenerateBuilding(seed));
        int32_t entrance = 0;
        for (const QVInteriorRoom& room : map->GetRooms())
            entrance = room.mIsEntrance ? room.mSeed : entrance;
        ASSERT_NE(entrance, 0) << "seed " << seed;
        const std::set<int32_t> reached = WalkFrom(*map, entrance);
        const QVGridCoord3D& origin = map->GetOriginCoord();
        bool first = true;
        for (const auto& [room, cells] : OwnedCells(*map))
        {
            if (reached.count(room) != 0)
                continue;
            if (first)
                sealed.push_back(seed);
            first = false;
            if (sealed.size() > 5)
                continue;
            std::set<int32_t> beside;
            details += "\nseed " + std::to_string(seed) + " room " + std::to_string(room) + ":";
            for (const QVGridCoord3D& cell : cells)
            {
                details += " (" + std::to_string(cell.x - origin.x) + ", " + std::to_string(cell.y - origin.y) + ", " +
                           std::to_string(cell.z - origin.z) + ")";
                for (int32_t d = QVCompassDir::North; d <= QVCompassDir::West; ++d)
                {
                    const QVGridCoord3D next = cell.GetNeighbour(d);
                    const QVCellOwners o = map->GetOwnerGrid().Get(next.x, next.y, next.z, QVCellOwners());
                    for (const int32_t other : {o.mNorth, o.mEast, o.mSouth, o.mWest})
                        if (other != 0 && other != room)
                            beside.insert(other);
                }
            }
            details += " beside rooms " + ::testing::PrintToString(beside);
        }
    }
    EXPECT_TRUE(sealed.empty()) << sealed.size() << " seeds with a sealed room: " << ::testing::PrintToString(sealed)
                                << details;
    EXPECT_EQ(mReports.GetCount(), 0u) << ::testing::PrintToString(mReports.GetTexts());
}
