// Hand-built maps processed from their rooms and doors, checked cell by cell: the flags of every
// cell of the grid, the rooms' outlines, doors, open connections and the entrance.

#include "interiors/map/QVInteriorMapFixture.h"

#include "interiors/map/QVInteriorCellFlags.h"

#include <functional>
#include <vector>

namespace
{
constexpr uint32_t E = 0x40000; // empty: inside, no room

using Segments = std::vector<QVWallSegment>;

QVWallSegment Seg(int32_t inX0, int32_t inY0, int32_t inX1, int32_t inY1, int32_t inZ = 0)
{
    return QVWallSegment{{inX0, inY0, inZ}, {inX1, inY1, inZ}};
}

Segments Outline(const QVInteriorRoom& inRoom)
{
    return Segments(inRoom.mOutlineWalls.begin(), inRoom.mOutlineWalls.end());
}

struct ProcessCase
{
    const char* mName;
    int32_t mWidth, mDepth, mHeight;
    // Fills the map's rooms and doors.
    std::function<void(QVInteriorMap&)> mBuild;
    // Every cell's flags, per floor (z ascending), rows from north to south, x ascending.
    std::vector<std::vector<std::vector<uint32_t>>> mFloors;
    // Further checks of the processed map.
    std::function<void(const QVInteriorMap&)> mCheck;
};

void PrintTo(const ProcessCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

class QVInteriorMapProcessTest : public QVInteriorMapFixture, public ::testing::WithParamInterface<ProcessCase>
{
};

TEST_P(QVInteriorMapProcessTest, CellsAfterProcessing)
{
    const ProcessCase& c = GetParam();
    QVSmartReference<QVInteriorMap> map = MakeMap(c.mWidth, c.mDepth, c.mHeight);
    c.mBuild(*map);
    map->Process();
    ASSERT_EQ(static_cast<int32_t>(c.mFloors.size()), c.mHeight);
    for (int32_t z = 0; z < c.mHeight; ++z)
    {
        ASSERT_EQ(static_cast<int32_t>(c.mFloors[z].size()), c.mDepth);
        for (int32_t row = 0; row < c.mDepth; ++row)
        {
            const int32_t y = c.mDepth - 1 - row;
            ASSERT_EQ(static_cast<int32_t>(c.mFloors[z][row].size()), c.mWidth);
            for (int32_t x = 0; x < c.mWidth; ++x)
                EXPECT_EQ(map->GetCellFlags(x, y, z), c.mFloors[z][row][x])
                    << std::hex << "cell (" << x << ", " << y << ", " << z << ")";
        }
    }
    c.mCheck(*map);
    EXPECT_EQ(mReports.GetCount(), 0u);

    // Processing again from the same content gives the same cells.
    std::vector<uint32_t> first(map->GetCellGrid().GetElements().begin(), map->GetCellGrid().GetElements().end());
    map->Process();
    std::vector<uint32_t> second(map->GetCellGrid().GetElements().begin(), map->GetCellGrid().GetElements().end());
    EXPECT_EQ(first, second);
    c.mCheck(*map);
}

const ProcessCase kCases[] = {
    {"SquareRoomOfFourCells", 4, 3, 1,
     [](QVInteriorMap& map) { QVInteriorMapFixture::AddRoom(map, 5, {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0}}); },
     {{{E, 0x5, 0x9, E}, {E, 0x6, 0xA, E}, {E, E, E, E}}},
     [](const QVInteriorMap& map) {
         const QVInteriorRoom& room = map.GetRooms()[0];
         EXPECT_EQ(Outline(room), (Segments{Seg(2, 1, 1, 1), Seg(1, 1, 1, 2), Seg(3, 2, 3, 1), Seg(3, 1, 2, 1),
                                            Seg(1, 3, 2, 3), Seg(1, 2, 1, 3), Seg(2, 3, 3, 3), Seg(3, 3, 3, 2)}));
         EXPECT_FALSE(room.mTouchesEntrance);
         EXPECT_EQ(map.GetOwnedHalf(1, 1, 0, 5), 4);
     }},
    {"CellSplitByTwoRoomsAlongTheNorthWestDiagonal", 3, 3, 1,
     [](QVInteriorMap& map) {
         QVInteriorMapFixture::AddRoom(map, 5, {{1, 1, 0}}).mCoordPortion[{1, 1, 0}] = 4;
         QVInteriorMapFixture::AddRoom(map, 6, {{1, 1, 0}}).mCoordPortion[{1, 1, 0}] = 6;
     },
     {{{E, E, E}, {E, 0x9F, E}, {E, E, E}}},
     [](const QVInteriorMap& map) {
         EXPECT_EQ(Outline(map.GetRooms()[0]), (Segments{Seg(1, 2, 2, 2), Seg(2, 2, 2, 1), Seg(2, 1, 1, 2)}));
         EXPECT_EQ(Outline(map.GetRooms()[1]), (Segments{Seg(2, 1, 1, 1), Seg(1, 1, 1, 2), Seg(1, 2, 2, 1)}));
         EXPECT_EQ(map.GetOwnedHalf(1, 1, 0, 5), 0);
         EXPECT_EQ(map.GetOwnedHalf(1, 1, 0, 6), 2);
         EXPECT_EQ(map.GetCellShape(1, 1, 0), QVInteriorMap::QV_SHAPE_NWSE);
     }},
    {"InteriorWallAlongTheSouthWestDiagonal", 4, 3, 1,
     [](QVInteriorMap& map) {
         QVInteriorRoom& room =
             QVInteriorMapFixture::AddRoom(map, 5, {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0}});
         room.mRoomInteriorWalls.Add(Seg(1, 1, 2, 2));
     },
     {{{E, 0x5, 0x9, E}, {E, 0x66, 0xA, E}, {E, E, E, E}}},
     [](const QVInteriorMap& map) {
         EXPECT_EQ(map.GetRooms()[0].mOutlineWalls.GetCount(), 8);
         EXPECT_EQ(map.GetCellShape(1, 1, 0), QVInteriorMap::QV_SHAPE_SWNE);
     }},
    {"FloorOpeningIntoTheRoomBelow", 3, 3, 2,
     [](QVInteriorMap& map) {
         QVInteriorMapFixture::AddRoom(map, 7, {{1, 1, 0}});
         QVInteriorMapFixture::AddRoom(map, 8, {{1, 1, 1}}).mFloor[{1, 1, 1}] = QVInteriorRoom::QV_NO_FLOOR;
     },
     {{{E, E, E}, {E, 0xF00F, E}, {E, E, E}}, {{E, E, E}, {E, 0xF0F, E}, {E, E, E}}},
     [](const QVInteriorMap& map) {
         const QVInteriorRoom& below = map.GetRooms()[0];
         const QVInteriorRoom& above = map.GetRooms()[1];
         ASSERT_EQ(below.mOpenConnections.GetCount(), 1);
         EXPECT_EQ(below.mOpenConnections[0], 8);
         ASSERT_EQ(above.mOpenConnections.GetCount(), 1);
         EXPECT_EQ(above.mOpenConnections[0], 7);
         EXPECT_FALSE(map.IsValidFireCoord(1, 1, 1));
         EXPECT_TRUE(map.IsValidFireCoord(1, 1, 0));
     }},
    {"EntranceOpensTheSouthWallAtTheOrigin", 4, 2, 1,
     [](QVInteriorMap& map) {
         QVInteriorMapFixture::AddRoom(map, 9, {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}});
         QVInteriorMapFixture::AddRoom(map, 10, {{0, 1, 0}});
     },
     {{{0xF, 0x5, 0x9, E}, {E, 0x4, 0x8, E}}},
     [](const QVInteriorMap& map) {
         EXPECT_TRUE(map.GetRooms()[0].mTouchesEntrance);
         EXPECT_FALSE(map.GetRooms()[1].mTouchesEntrance);
         EXPECT_EQ(map.GetEntranceHalfWidth(), 1.0f);
         EXPECT_EQ(map.GetEntranceHeight(), 1.0f);
     }},
    {"TwoRoomsJoinedByADoor", 4, 3, 1,
     [](QVInteriorMap& map) {
         QVInteriorMapFixture::AddRoom(map, 10, {{1, 1, 0}});
         QVInteriorMapFixture::AddRoom(map, 11, {{2, 1, 0}});
         QVGridCoord3D cell(1, 1, 0);
         map.AddDoor("Door", 77, cell, QVCompassDir::East, false);
     },
     {{{E, E, E, E}, {E, 0xF, 0xF, E}, {E, E, E, E}}},
     [](const QVInteriorMap& map) {
         ASSERT_EQ(map.GetDoors().GetCount(), 1);
         EXPECT_EQ(map.GetCellDoorID(1, 1, 0, QVCompassDir::East), 77);
         EXPECT_EQ(map.GetCellDoorID(2, 1, 0, QVCompassDir::West), 77);
         EXPECT_EQ(map.GetCellDoorID(2, 1, 0, QVCompassDir::East), 0);
         const QVInteriorRoom& west = map.GetRooms()[0];
         const QVInteriorRoom& east = map.GetRooms()[1];
         ASSERT_EQ(west.mRoomDoors.GetCount(), 1);
         EXPECT_EQ(west.mRoomDoors[0], (QVRoomDoorLink{11, 77, QVCompassDir::East}));
         ASSERT_EQ(east.mRoomDoors.GetCount(), 1);
         EXPECT_EQ(east.mRoomDoors[0], (QVRoomDoorLink{10, 77, QVCompassDir::West}));
         // One door object, in the middle of the shared edge, turned to face along x.
         ASSERT_EQ(map.GetObjectCount(), 1);
         const QVInteriorObject& door = map.GetObjects()[0];
         EXPECT_TRUE(door.mIsDoor);
         EXPECT_EQ(door.GetSeed(), 77);
         EXPECT_EQ(door.mInfo.mPosition, QVPreciseVector(0.0, 3.0, 0.0));
         EXPECT_FLOAT_EQ(door.mInfo.mRotation.x, 1.5707964f);
         EXPECT_EQ(Outline(west), (Segments{Seg(1, 2, 2, 2), Seg(2, 2, 2, 1), Seg(2, 1, 1, 1), Seg(1, 1, 1, 2)}));
     }},
};

INSTANTIATE_TEST_SUITE_P(Maps, QVInteriorMapProcessTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ProcessCase>& inInfo) { return inInfo.param.mName; });
} // namespace

namespace
{
using QVInteriorMapGridFileTest = QVInteriorMapFixture;

// A hand-made grid: a cell closed on three sides, a cell cut by the NW-SE diagonal marker and a
// cell closed on N, S and E, in one row. The fill from the west cell stays in it; the one from
// the east cell reaches the marked cell's NE half only.
TEST_F(QVInteriorMapGridFileTest, RegionsEnclosedByWallsBecomeRooms)
{
    QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*mpContent));
    map->InitGrid(0x40000, 3, 1, 1);
    map->SetGridValue(0, 0, 0, 9, 1); // N, S, W
    map->SetGridValue(1, 0, 0, 3, 0); // NW-SE marker
    map->SetGridValue(2, 0, 0, 9, 3); // N, S, E
    QVGridArray3D<QVEnum> tilesets(QVEnum(), 3, 1, 1);
    tilesets.Set(2, 0, 0, QVEnum("Mine"));
    map->ProcessGridFile(tilesets);

    ASSERT_EQ(map->GetRooms().GetCount(), 2);
    const QVInteriorRoom& west = map->GetRooms()[0];
    const QVInteriorRoom& east = map->GetRooms()[1];
    EXPECT_NE(west.mSeed, east.mSeed);
    EXPECT_EQ(west.mDefaultTileset, QVEnum("Bridge"));
    EXPECT_EQ(std::vector<QVGridCoord3D>(west.mCoords.begin(), west.mCoords.end()),
              (std::vector<QVGridCoord3D>{{0, 0, 0}}));
    EXPECT_EQ(std::vector<QVGridCoord3D>(east.mCoords.begin(), east.mCoords.end()),
              (std::vector<QVGridCoord3D>{{2, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(east.GetPortion({1, 0, 0}), QVInteriorMap::QV_HALF_NE);
    EXPECT_EQ(east.GetPortion({2, 0, 0}), QVInteriorRoom::QV_WHOLE_CELL);
    ASSERT_EQ(east.mTileset.size(), 1u);
    EXPECT_EQ(east.mTileset.at({2, 0, 0}), QVEnum("Mine"));
    // The grid is reset for the rooms to be processed from.
    for (uint32_t flags : map->GetCellGrid().GetElements())
        EXPECT_EQ(flags, 0x40000u);

    // Processed from its rooms, the marked cell is the east room's NE half behind both faces of
    // the diagonal, walled N and W; its S edge lies in the entrance opening at the origin.
    map->Process();
    EXPECT_EQ(map->GetOwnedHalf(1, 0, 0, east.mSeed), 0);
    EXPECT_EQ(map->GetCellFlags(1, 0, 0), 0x95u);
    EXPECT_TRUE(map->GetRooms()[0].mTouchesEntrance);
    EXPECT_FALSE(map->GetRooms()[1].mTouchesEntrance);
    EXPECT_EQ(mReports.GetCount(), 0u);
}
} // namespace

namespace
{
using QVInteriorMapMergeTest = QVInteriorMapFixture;

// Rooms joined without a door become one room when processing merges, unless only one of them
// belongs to the entrance map.
TEST_F(QVInteriorMapMergeTest, OpenConnectedRoomsMergeUnlessTheEntranceSeparatesThem)
{
    for (bool entranceApart : {false, true})
    {
        QVSmartReference<QVInteriorMap> map = MakeMap(4, 3, 1);
        QVInteriorRoom& west = AddRoom(*map, 1, {{1, 1, 0}});
        west.mDefaultTileset = QVEnum("Bridge");
        west.mOpenConnections.Add(2);
        QVInteriorRoom& east = AddRoom(*map, 2, {{2, 1, 0}});
        east.mDefaultTileset = QVEnum("Mine");
        east.mOpenConnections.Add(1);
        east.mIsEntrance = entranceApart;
        map->ProcessMerge(true);
        if (entranceApart)
        {
            ASSERT_EQ(map->GetRooms().GetCount(), 2);
            EXPECT_TRUE(map->GetRooms()[0].mOpenConnections.IsEmpty());
            EXPECT_EQ(map->GetCellFlags(1, 1, 0), 0xFu);
            EXPECT_EQ(map->GetCellFlags(2, 1, 0), 0xFu);
            continue;
        }
        ASSERT_EQ(map->GetRooms().GetCount(), 1);
        const QVInteriorRoom& merged = map->GetRooms()[0];
        EXPECT_EQ(merged.mSeed, 1);
        EXPECT_EQ(std::vector<QVGridCoord3D>(merged.mCoords.begin(), merged.mCoords.end()),
                  (std::vector<QVGridCoord3D>{{1, 1, 0}, {2, 1, 0}}));
        EXPECT_EQ(merged.mTileset.at({2, 1, 0}), QVEnum("Mine")) << "the merged cells keep their look";
        EXPECT_TRUE(merged.mOpenConnections.IsEmpty());
        EXPECT_EQ(map->GetCellFlags(1, 1, 0), 0x7u);
        EXPECT_EQ(map->GetCellFlags(2, 1, 0), 0xBu);
        EXPECT_EQ(merged.mOutlineWalls.GetCount(), 6);
    }
}
} // namespace
