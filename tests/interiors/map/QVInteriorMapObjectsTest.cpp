// Objects of the interior map and its position queries: seeds, door-type objects, bad indexes,
// the open positions in front of the entrance, random room cells and the near-cell tests.

#include "interiors/map/QVInteriorMapFixture.h"

#include "runtime/math/QVRandom.h"

namespace
{
using QVInteriorMapObjectsTest = QVInteriorMapFixture;

TEST_F(QVInteriorMapObjectsTest, EntitiesAreAddedMovedAndRemovedBySeed)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(4, 4, 1);
    const int32_t unknown = map->AddEntity("NoSuchType", QVVector(1, 2, 3), QVVector());
    EXPECT_NE(unknown, 0);
    EXPECT_EQ(map->GetObjectCount(), 0);

    ASSERT_TRUE(map->AddObject("Crate", 40, QVVector(1, 0, 0), QVVector(), false));
    // The second one asks for the same seed and gets another.
    ASSERT_TRUE(map->AddObject("Crate", 40, QVVector(2, 0, 0), QVVector(), true));
    EXPECT_EQ(map->GetEntityID(0), 40);
    EXPECT_NE(map->GetEntityID(1), 40);
    EXPECT_TRUE(map->GetObjects()[1].mIsEntrance);

    // Records with one seed (as a loaded file may hold them) move and go together.
    map->GetObjects()[1].mInfo.mSeed = 40;
    map->MoveEntity(40, QVVector(5, 6, 7), QVVector(1, 0, 0));
    for (const QVInteriorObject& object : map->GetObjects())
    {
        EXPECT_EQ(object.mInfo.mPosition, QVPreciseVector(5, 6, 7));
        EXPECT_EQ(object.mInfo.mRotation, QVVector(1, 0, 0));
    }
    map->RemoveEntity(40);
    EXPECT_EQ(map->GetObjectCount(), 0);
}

TEST_F(QVInteriorMapObjectsTest, BadIndexesAreReportedAndAnswerNothing)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(4, 4, 1);
    ASSERT_TRUE(map->AddObject("Crate", 1, QVVector(), QVVector(), false));
    for (int32_t index : {-1, 1, INT32_MAX, INT32_MIN})
    {
        mReports.Clear();
        EXPECT_EQ(map->GetEntityID(index), 0);
        EXPECT_TRUE(mReports.Contains(("Trying to check interior object with bad index: " + std::to_string(index)).c_str()));
        EXPECT_TRUE(map->CreateNewObject(index).IsEmpty());
        EXPECT_TRUE(map->CreateNewObjectForFloor(index, 0).IsEmpty());
        EXPECT_TRUE(mReports.Contains(("Trying to create interior object with bad index: " + std::to_string(index)).c_str()));
    }
}

// A class whose New gives no table places nothing: the call answers nil after the report and
// sets no keys on the value it got.
TEST_F(QVInteriorMapObjectsTest, ANewThatGivesNoTableIsRefused)
{
    ASSERT_TRUE(mScript.RunString("__odd = { ClassName = 'OddCrate', New = function(self) return 5 end }"));
    mpContent->RegisterEntityType(mScript.GetGlobal("__odd"));
    QVSmartReference<QVInteriorMap> map = MakeMap(4, 4, 1);
    ASSERT_TRUE(map->AddObject("OddCrate", 1, QVVector(), QVVector(), false));
    EXPECT_TRUE(map->CreateNewObject(0).IsEmpty());
    EXPECT_TRUE(mReports.Contains("Trying to create interior object OddCrate but calling New() didn't return a table"));
    EXPECT_FALSE(mReports.Contains("Trying to set table subscript"));
}

TEST_F(QVInteriorMapObjectsTest, ObjectsOfDoorTypesAreDoorObjectsThatProcessingReplaces)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(4, 4, 1);
    ASSERT_TRUE(map->AddObject("Door", 5, QVVector(), QVVector(), false));
    ASSERT_TRUE(map->AddObject("Crate", 6, QVVector(), QVVector(), false));
    EXPECT_TRUE(map->GetObjects()[0].mIsDoor);
    map->Process();
    ASSERT_EQ(map->GetObjectCount(), 1);
    EXPECT_EQ(map->GetEntityID(0), 6);
}

TEST_F(QVInteriorMapObjectsTest, OpenPositionsStartInTheMiddleColumnTwoRowsIn)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(4, 5, 1);
    // Origin (2, 0, 0). Columns are searched 2, 1, 3, 0; rows from y = 2 northward.
    AddRoom(*map, 5, {{1, 2, 0}, {2, 2, 0}, {1, 3, 0}, {2, 3, 0}, {1, 4, 0}, {2, 4, 0}});
    AddRoom(*map, 6, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    map->Process();
    ASSERT_EQ(map->GetCellFlags(2, 3, 0), 0x8u) << "every cell of the room has a wall but";
    ASSERT_EQ(map->GetCellFlags(1, 3, 0), 0x4u);
    struct Case
    {
        int32_t mIndex;
        QVVector mPosition;
    };
    // No cell of the rows is without bits: the second pass counts room cells, column 2 first.
    // Past the six of them the first room cell of the entrance rows answers.
    for (const Case& c : {Case{0, {1, 4, 0}}, Case{2, {1, 8, 0}}, Case{3, {-1, 4, 0}}, Case{5, {-1, 8, 0}},
                          Case{6, {-3, 0, 0}}, Case{100, {-3, 0, 0}}})
        EXPECT_EQ(map->FindOpenPosition(c.mIndex), c.mPosition) << c.mIndex;
    EXPECT_EQ(mReports.GetCount(), 0u);

    // A cell without any bit is found in the first pass.
    QVSmartReference<QVInteriorMap> open = MakeMap(3, 5, 1);
    AddRoom(*open, 7, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {0, 3, 0}, {1, 3, 0}, {2, 3, 0}});
    open->Process();
    ASSERT_EQ(open->GetCellFlags(1, 2, 0), 0u);
    EXPECT_EQ(open->FindOpenPosition(0), QVVector(1, 4, 0));

    // Without any room cell the search reports and answers the middle of the entrance edge.
    QVSmartReference<QVInteriorMap> none = MakeMap(4, 4, 1);
    none->Process();
    EXPECT_EQ(none->FindOpenPosition(0), QVVector(1, 0, 0));
    EXPECT_TRUE(mReports.Contains("QVInteriorMap::FindOpenPosition() - Cannot find an open grid position"));
}

TEST_F(QVInteriorMapObjectsTest, RandomOpenPositionsAreCellsOfRoomsOnTheFloor)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(6, 6, 2);
    QVRandom random(3);
    EXPECT_EQ(map->GetRandomOpenGridPos(0, random), QVVector(3, 2, 0));
    AddRoom(*map, 5, {{1, 1, 0}, {2, 1, 0}});
    AddRoom(*map, 6, {{4, 4, 0}}).mIsEntrance = true;
    AddRoom(*map, 7, {{3, 3, 1}});
    for (int32_t i = 0; i < 20; ++i)
    {
        const QVVector cell = map->GetRandomOpenGridPos(0, random);
        EXPECT_TRUE(cell == QVVector(1, 1, 0) || cell == QVVector(2, 1, 0)) << cell.x << ", " << cell.y;
    }
    EXPECT_EQ(map->GetRandomOpenGridPos(1, random), QVVector(3, 3, 1));
}

TEST_F(QVInteriorMapObjectsTest, PositionsNearTheCeilingCountTheCellAbove)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(3, 3, 2);
    map->SetOriginCoord(0, 0, 0);
    AddRoom(*map, 5, {{1, 1, 1}}).mIsEntrance = true;
    map->Process();
    // Cell (1, 1, 0) is empty; the room is on the floor above. Cells are 2 x 2 x 3.
    EXPECT_TRUE(map->IsRoomCellNear(QVVector(3, 3, 0.9f * 3)));
    EXPECT_FALSE(map->IsRoomCellNear(QVVector(3, 3, 0.8f * 3)));
    EXPECT_TRUE(map->IsRoomCellNear(QVVector(3, 3, 3.5f)));
    EXPECT_TRUE(map->IsEntranceRoomNear(QVVector(3, 3, 3.5f)));
    EXPECT_FALSE(map->IsEntranceRoomNear(QVVector(3, 3, 1.0f)));
    EXPECT_EQ(map->GetRoomIDAtGridPos(QVVector(3, 3, 3.5f)), 5);
    EXPECT_TRUE(map->IsRoomIDEntrance(5));
    EXPECT_FALSE(map->IsRoomIDEntrance(6));
}

TEST_F(QVInteriorMapObjectsTest, TrianglesOfACell)
{
    EXPECT_EQ(QVInteriorMap::GetTriangleAt(QVVector(0.1f, 0.5f, 0)), QVInteriorMap::QV_TRI_W);
    EXPECT_EQ(QVInteriorMap::GetTriangleAt(QVVector(0.9f, 0.5f, 0)), QVInteriorMap::QV_TRI_E);
    EXPECT_EQ(QVInteriorMap::GetTriangleAt(QVVector(0.5f, 0.1f, 0)), QVInteriorMap::QV_TRI_S);
    EXPECT_EQ(QVInteriorMap::GetTriangleAt(QVVector(3.5f, 2.9f, 0)), QVInteriorMap::QV_TRI_N);
}

TEST_F(QVInteriorMapObjectsTest, AnglesNearMultiplesOfPiAndOddHalfPi)
{
    struct Case
    {
        float mAngle;
        bool mMultipleOfPi, mOddHalfPi;
    };
    const Case cases[] = {{0.0f, true, false},       {3.1415927f, true, false}, {-3.1415927f, true, false},
                          {6.3f, true, false},       {1.5707964f, false, true}, {-1.5707964f, false, true},
                          {4.712389f, false, true},  {0.7853982f, false, false}, {0.15f, true, false},
                          {0.16f, false, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(QVInteriorMap::IsAngleMultipleOfPi(c.mAngle), c.mMultipleOfPi) << c.mAngle;
        EXPECT_EQ(QVInteriorMap::IsAngleOddHalfPi(c.mAngle), c.mOddHalfPi) << c.mAngle;
    }
}
} // namespace
