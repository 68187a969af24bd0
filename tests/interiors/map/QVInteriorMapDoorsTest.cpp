// Doors of the interior map: normalisation to W and S edges, the corner grid, wide doors, the
// rooms' door links and the door objects.

#include "interiors/map/QVInteriorMapFixture.h"

#include "interiors/map/QVInteriorCellFlags.h"

namespace
{
using QVInteriorMapDoorsTest = QVInteriorMapFixture;

// A wall between two cells could be named from either side, so AddDoor stores it in one form: the
// east edge of (4, 2) becomes the west edge of (5, 2), and the north edge becomes the south edge
// of (4, 3). West, south and diagonal doors have no second form to convert, so the west and
// diagonal cases keep their cell and direction.
TEST_F(QVInteriorMapDoorsTest, NorthAndEastDoorsAreKeptOnTheNeighboursSouthAndWestEdges)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(8, 8, 1);
    struct Case
    {
        int32_t mDirection;
        QVGridCoord3D mStored;
        int32_t mStoredDirection;
    };
    for (const Case& c : {Case{QVCompassDir::East, {5, 2, 0}, QVCompassDir::West},
                          Case{QVCompassDir::North, {4, 3, 0}, QVCompassDir::South},
                          Case{QVCompassDir::West, {4, 2, 0}, QVCompassDir::West},
                          Case{QVInteriorDoor::QV_DIAGONAL, {4, 2, 0}, QVInteriorDoor::QV_DIAGONAL}})
    {
        // Each case expects to find a single door with the ID 3, which a door left from the case
        // before would break, as IDs in use are not given twice.
        map->ClearDoors();
        // AddDoor takes the cell by reference and moves it to the cell the door is stored under,
        // so every case needs a fresh one.
        QVGridCoord3D cell(4, 2, 0);
        map->AddDoor("Door", 3, cell, c.mDirection, true);
        EXPECT_EQ(cell, c.mStored);
        ASSERT_EQ(map->GetDoors().GetCount(), 1);
        const QVInteriorDoor& door = map->GetDoors()[0];
        EXPECT_EQ(QVGridCoord3D(door.mCoordX, door.mCoordY, door.mCoordZ), c.mStored);
        EXPECT_EQ(door.mDirection, c.mStoredDirection);
        EXPECT_EQ(door.mLocalID, 3);
        EXPECT_TRUE(door.mIsEntrance);
    }
}

TEST_F(QVInteriorMapDoorsTest, UnknownTypesAddNoDoorAndSeedsStayUnique)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(4, 4, 1);
    QVGridCoord3D cell(1, 1, 0);
    map->AddDoor("NoSuchDoor", 3, cell, QVCompassDir::West, false);
    EXPECT_EQ(map->GetDoors().GetCount(), 0);
    map->AddDoor("Door", 3, cell, QVCompassDir::West, false);
    // ID 3 is taken by the door above, so this one must receive another ID instead of the one
    // asked for.
    map->AddDoor("WideDoor", 3, cell, QVCompassDir::South, false);
    ASSERT_EQ(map->GetDoors().GetCount(), 2);
    EXPECT_NE(map->GetDoors()[0].mLocalID, map->GetDoors()[1].mLocalID);
    EXPECT_EQ(map->GetDoors()[1].mDoorSize, 2);
    // The same address is expected, so FindDoor hands out the stored door itself and not a copy.
    EXPECT_EQ(map->FindDoor(map->GetDoors()[1].mLocalID), &map->GetDoors()[1]);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVInteriorMapDoorsTest, WideDoorsSpanTwoEdgesUnlessTheSecondIsOffTheGrid)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(6, 4, 1);
    map->ResetGrid();
    // A wide door also takes the next edge towards lower coordinates: the south door at (2, 2)
    // covers (1, 2) as well. The west door at (3, 0) would need (3, -1) and the south door at (0,
    // 2) would need (-1, 2), so these two keep a single edge.
    QVGridCoord3D west(3, 0, 0), south(2, 2, 0), edge(0, 2, 0);
    map->AddDoor("WideDoor", 1, west, QVCompassDir::West, false);
    map->AddDoor("WideDoor", 2, south, QVCompassDir::South, false);
    map->AddDoor("WideDoor", 3, edge, QVCompassDir::South, false);
    map->ProcessDoorsToGrid();
    EXPECT_EQ(map->GetCellDoorID(3, 0, 0, QVCompassDir::West), 1);
    EXPECT_EQ(map->GetCellDoorID(2, 2, 0, QVCompassDir::South), 2);
    EXPECT_EQ(map->GetCellDoorID(1, 2, 0, QVCompassDir::South), 2);
    EXPECT_EQ(map->GetCellDoorID(0, 2, 0, QVCompassDir::South), 3);
    // The north edge of (1, 1) is the south edge of (1, 2), the second edge of door 2, so asking
    // from the other side gives the same ID.
    EXPECT_EQ(map->GetCellDoorID(1, 1, 0, QVCompassDir::North), 2);
    map->MarkWideDoorWalls();
    // The flags are compared whole, so any further bit left in a marked cell would fail the test.
    EXPECT_EQ(map->GetCellFlags(3, 0, 0), QVInteriorCellFlags::QV_WALL_W);
    EXPECT_EQ(map->GetCellFlags(2, 2, 0), QVInteriorCellFlags::QV_WALL_S);
    EXPECT_EQ(map->GetCellFlags(1, 2, 0), QVInteriorCellFlags::QV_WALL_S);
    EXPECT_EQ(map->GetCellFlags(0, 2, 0), QVInteriorCellFlags::QV_WALL_S);
    EXPECT_EQ(map->GetCellFlags(3, 1, 0), 0x40000u);
}

TEST_F(QVInteriorMapDoorsTest, DoorsLinkTheRoomsOnTheirTwoSides)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(5, 4, 1);
    AddRoom(*map, 5, {{1, 1, 0}, {2, 1, 0}});
    // Rooms 6 and 7 share the cell (3, 2), each owning one half, and the diagonal door stands on
    // the line between them.
    QVInteriorRoom& split = AddRoom(*map, 6, {{3, 2, 0}});
    split.mCoordPortion[{3, 2, 0}] = QVInteriorMap::QV_HALF_NE;
    AddRoom(*map, 7, {{3, 2, 0}}).mCoordPortion[{3, 2, 0}] = QVInteriorMap::QV_HALF_SW;
    QVGridCoord3D inside(2, 1, 0), outer(1, 1, 0), diagonal(3, 2, 0);
    map->AddDoor("Door", 20, inside, QVCompassDir::West, false);     // between two cells of room 5
    map->AddDoor("Door", 21, outer, QVCompassDir::South, false);     // to the outside
    map->AddDoor("Door", 22, diagonal, QVInteriorDoor::QV_DIAGONAL, false);
    map->Process();
    const QVInteriorRoom& room = *map->FindRoom(5);
    ASSERT_EQ(room.mRoomDoors.GetCount(), 1);
    // A link holds the room on the far side (0 for the outside), the door's ID and the direction
    // in which the door lies as seen from this room. Door 20 has room 5 on both sides and
    // therefore gives no link.
    EXPECT_EQ(room.mRoomDoors[0], (QVRoomDoorLink{0, 21, QVCompassDir::South}));
    ASSERT_EQ(map->FindRoom(6)->mRoomDoors.GetCount(), 1);
    // The same door is seen from both halves: the north-east half finds it to its south-west, and
    // the south-west half to its north-east.
    EXPECT_EQ(map->FindRoom(6)->mRoomDoors[0], (QVRoomDoorLink{7, 22, QVCompassDir::SouthWest}));
    ASSERT_EQ(map->FindRoom(7)->mRoomDoors.GetCount(), 1);
    EXPECT_EQ(map->FindRoom(7)->mRoomDoors[0], (QVRoomDoorLink{6, 22, QVCompassDir::NorthEast}));
    EXPECT_TRUE(map->IsDoorInWall(3, 2, 0, QVInteriorDoor::QV_DIAGONAL));
    EXPECT_TRUE(map->IsDoorInWall(1, 1, 0, QVCompassDir::South) == false) << "no cell south of the wall";
}

TEST_F(QVInteriorMapDoorsTest, DoorObjectsStandOnTheirEdgesAndAreRebuiltNotDuplicated)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(6, 8, 1);
    // With the origin at cell (0, 0, 0), world positions are plain multiples of the cell size of
    // 2.
    map->SetOriginCoord(0, 0, 0);
    map->ResetGrid();
    QVGridCoord3D west(2, 5, 0), south(1, 1, 0), wide(3, 3, 0);
    map->AddDoor("Door", 1, west, QVCompassDir::West, false);
    map->AddDoor("Door", 2, south, QVCompassDir::South, false);
    map->AddDoor("WideDoor", 3, wide, QVCompassDir::West, false);
    ASSERT_TRUE(map->AddObject("Crate", 9, QVVector(1, 1, 0), QVVector(), false));
    map->CreateDoorObjects();
    // The second call must replace the doors of the first: one crate and three doors make 4
    // objects, where adding again would give 7.
    map->CreateDoorObjects();
    ASSERT_EQ(map->GetObjectCount(), 4);
    const QVInteriorObject& crate = map->GetObjects()[0];
    EXPECT_FALSE(crate.mIsDoor);
    struct Expected
    {
        int32_t mSeed;
        QVPreciseVector mPosition;
        float mYaw;
    };
    // A door stands in the middle of its edge. West door (2, 5): x = 2 * 2 = 4, y = 5 * 2 + 1 =
    // 11. South door (1, 1): x = 1 * 2 + 1 = 3, y = 2. The wide west door (3, 3) spans y from 4 to
    // 8, so its middle is y = 6. Doors on west edges are turned by a quarter circle.
    const Expected expected[] = {{1, {4, 11, 0}, 1.5707964f}, {2, {3, 2, 0}, 0.0f}, {3, {6, 6, 0}, 1.5707964f}};
    for (int32_t i = 0; i < 3; ++i)
    {
        // The crate keeps index 0 and the rebuilt doors follow it in the order they were added.
        const QVInteriorObject& door = map->GetObjects()[i + 1];
        EXPECT_TRUE(door.mIsDoor);
        EXPECT_EQ(door.GetSeed(), expected[i].mSeed);
        EXPECT_EQ(door.mInfo.mPosition, expected[i].mPosition) << i;
        EXPECT_FLOAT_EQ(door.mInfo.mRotation.x, expected[i].mYaw);
    }
    map->RemoveDoorObjects();
    EXPECT_EQ(map->GetObjectCount(), 1);
}

TEST_F(QVInteriorMapDoorsTest, StoredDoorsWithAnUnknownDirectionAreReportedAndSkipped)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(4, 4, 1);
    AddRoom(*map, 5, {{1, 1, 0}});
    QVGridCoord3D cell(1, 1, 0);
    map->AddDoor("Door", 1, cell, QVCompassDir::West, false);
    // The direction is changed in the stored door, after AddDoor has done its conversion, so that
    // Process is the one to meet it.
    map->GetDoors()[0].mDirection = 7;
    map->Process();
    // Two steps of Process look at the direction and each reports it in its own words. The door
    // then gets no room link but stays in the list.
    EXPECT_TRUE(mReports.Contains("ProcessDoorsToGrid unrecognized door direction: 7"));
    EXPECT_TRUE(mReports.Contains("Unrecognized Door direction: 7"));
    EXPECT_EQ(map->FindRoom(5)->mRoomDoors.GetCount(), 0);
    EXPECT_EQ(map->GetDoors().GetCount(), 1);
}
} // namespace
