#include "interiors/map/QVInteriorMapFiles.h"
#include "interiors/map/QVInteriorMapFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class QVInteriorMapAirAndFireTest : public QVInteriorMapFixture
{
};

// The rooms in map order with their fog, and which of them have a door leading outside.
TEST_F(QVInteriorMapAirAndFireTest, RoomsAnswerTheirFogAndOutsideDoors)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(5, 4, 1);
    AddRoom(*map, 5, {{1, 1, 0}, {2, 1, 0}}).mFogType = QVEnum("XenoGlow");
    AddRoom(*map, 6, {{2, 2, 0}});
    QVGridCoord3D outer(1, 1, 0), between(2, 1, 0);
    map->AddDoor("Door", 21, outer, QVCompassDir::South, false);
    map->AddDoor("Door", 22, between, QVCompassDir::North, false);
    map->Process();
    const QVInteriorCells& cells = *map;
    ASSERT_EQ(cells.GetMapRoomCount(), 2);
    EXPECT_EQ(cells.GetMapRoomID(0), 5);
    EXPECT_EQ(cells.GetMapRoomID(1), 6);
    EXPECT_EQ(cells.GetMapRoomFog(0), QVEnum("XenoGlow"));
    EXPECT_TRUE(cells.GetMapRoomFog(1).IsEmpty());
    EXPECT_TRUE(cells.HasOutsideDoor(0));
    EXPECT_FALSE(cells.HasOutsideDoor(1)) << "its only door leads into room 5";
    EXPECT_EQ(cells.GetMapRoomID(2), 0) << "past the last room";
    EXPECT_FALSE(cells.HasOutsideDoor(-1));
}

TEST_F(QVInteriorMapAirAndFireTest, CellsAnswerTheRoomOwningThemWhole)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(5, 4, 1);
    AddRoom(*map, 5, {{1, 1, 0}, {2, 1, 0}});
    AddRoom(*map, 6, {{3, 2, 0}}).mCoordPortion[{3, 2, 0}] = QVInteriorMap::QV_HALF_NE;
    AddRoom(*map, 7, {{3, 2, 0}}).mCoordPortion[{3, 2, 0}] = QVInteriorMap::QV_HALF_SW;
    map->Process();
    const QVInteriorCells& cells = *map;
    EXPECT_EQ(cells.GetWholeCellRoom(2, 1, 0), 5);
    EXPECT_EQ(cells.GetWholeCellRoom(3, 2, 0), 0) << "a cell two rooms share";
    EXPECT_EQ(cells.GetWholeCellRoom(0, 0, 0), 0);
    EXPECT_EQ(cells.GetWholeCellRoom(-1, 1, 0), 0);
    EXPECT_EQ(cells.GetCellFlags(9, 9, 9), 0x80000u);
    // Without bounds registered under the map's bounds name there is no fire grid.
    QVGridCoord3D dimensions;
    EXPECT_FALSE(cells.GetBoundsDimensions(dimensions));
    EXPECT_FALSE(cells.IsInsideBounds(1, 1, 0));
    // The origin in world units: the middle of the south edge, cells of 2 x 2 x 3.
    EXPECT_FLOAT_EQ(cells.GetOriginPos().x, 2.0f * cells.GetGridSize().x);
    EXPECT_FLOAT_EQ(cells.GetGridPosForPosition(QVVector(0.0f, 3.0f, 0.0f)).x, 2.0f);
}

// The default building's entrance has a door leading outside, so its rooms can be breached.
TEST_F(QVInteriorMapAirAndFireTest, TheDefaultEntranceHasAnOutsideDoor)
{
    ASSERT_TRUE(mScript.RunString("__type = { ClassName = 'XenoDoor', IsDoor = true, DoorSize = 2 }"));
    mpContent->RegisterEntityType(mScript.GetGlobal("__type"));
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Interiors" / "XenoEntrance.qvi";
    const QVSmartReference<QVInteriorMap> map = QVLoadInteriorMap(*mpContent, QVString(file.string()));
    ASSERT_TRUE(map);
    EXPECT_EQ(mReports.GetCount(), 0u);
    ASSERT_EQ(map->GetDoors().GetCount(), 1);
    map->Process();
    ASSERT_EQ(map->GetMapRoomCount(), 1);
    EXPECT_TRUE(map->HasOutsideDoor(0));
}
