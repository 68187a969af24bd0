// The drawn doors of the interior drawing: toggling a door on the clicked cell edge, whether a
// door fits the map as it is, and committing the list into the map after every edit.

#include "interiors/drawing/QVInteriorDrawingFixture.h"

namespace
{
constexpr int32_t kSouth = QVInteriorDrawing::QV_DOOR_SOUTH;
constexpr int32_t kWest = QVInteriorDrawing::QV_DOOR_WEST;
constexpr int32_t kAngled = QVInteriorDrawing::QV_DOOR_ANGLED;

class QVInteriorDrawingDoorsTest : public QVInteriorDrawingFixture
{
protected:
    // Room 5 (cells x 1-2, y 3-4) with room 6 (x 3, y 3-4) east of it and room 8 (x 1-2, y 5)
    // north of it; rooms 10 (x 2, y 1-2) and 11 (x 3, y 1-2) at the entrance (origin (3, 0, 0)).
    void SetUp() override
    {
        QVInteriorDrawingFixture::SetUp();
        AddRoom(*mpMap, 5, {{1, 3, 0}, {2, 3, 0}, {1, 4, 0}, {2, 4, 0}});
        AddRoom(*mpMap, 6, {{3, 3, 0}, {3, 4, 0}});
        AddRoom(*mpMap, 8, {{1, 5, 0}, {2, 5, 0}});
        AddRoom(*mpMap, 10, {{2, 1, 0}, {2, 2, 0}});
        AddRoom(*mpMap, 11, {{3, 1, 0}, {3, 2, 0}});
        Bind();
        mDoor = DoorType("{ ClassName = 'Door', DoorSize = 1 }");
        mWide = DoorType("{ ClassName = 'WideDoor', DoorSize = 2 }");
    }
    QVDrawnDoor Door(int32_t inX, int32_t inY, int32_t inDirection, const QVScriptVar& inType) const
    {
        QVDrawnDoor door;
        door.mCell = QVGridCoord3D(inX, inY, 0);
        door.mDirection = inDirection;
        door.mType = inType;
        return door;
    }
    bool Listed(int32_t inX, int32_t inY, int32_t inDirection) const
    {
        for (const QVDrawnDoor& door : mpDrawing->GetDrawnDoors())
            if (door.mCell == QVGridCoord3D(inX, inY, 0) && door.mDirection == inDirection)
                return true;
        return false;
    }
    int32_t MapDoors() const { return mpMap->GetDoors().GetCount(); }

    QVScriptVar mDoor;
    QVScriptVar mWide;
};

TEST_F(QVInteriorDrawingDoorsTest, ADoorFitsOnlyAWallBetweenRoomsAlongItsWholeWidth)
{
    struct Case
    {
        const char* mWhat;
        int32_t mX, mY, mDirection;
        bool mWide;
        bool mFits;
    };
    const Case cases[] = {
        {"west wall between rooms 5 and 6", 3, 3, kWest, false, true},
        {"the row above", 3, 4, kWest, false, true},
        {"a wide door spans rows 3 and 4 from row 4", 3, 4, kWest, true, true},
        {"a wide door from row 3 reaches room 6's south wall", 3, 3, kWest, true, false},
        {"south wall between rooms 8 and 5", 1, 5, kSouth, false, true},
        {"a wide door spans columns 1 and 2 from column 2", 2, 5, kSouth, true, true},
        {"a wide door from column 1 reaches outside", 1, 5, kSouth, true, false},
        {"no wall inside room 5", 2, 3, kWest, false, false},
        {"a wall with no room outside", 1, 3, kWest, false, false},
        {"the entrance's cells", 3, 1, kWest, false, false},
        {"the entrance's third row", 3, 2, kWest, false, false},
        {"no diagonal wall in the cell", 1, 3, kAngled, false, false},
        {"outside the grid", 30, 3, kWest, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mpDrawing->IsDoorPlaceable(Door(c.mX, c.mY, c.mDirection, c.mWide ? mWide : mDoor)), c.mFits)
            << c.mWhat;

    EXPECT_FALSE(mpDrawing->IsDoorPlaceable(Door(3, 3, 7, mDoor)));
    EXPECT_TRUE(mReports.Contains("Cannot add drawn door with direction: 7"));
}

TEST_F(QVInteriorDrawingDoorsTest, ClickingACellEdgeTogglesTheDoorFromEitherSide)
{
    mpDrawing->CheckAddDoor(At(3.05f, 3.5f), mDoor);
    EXPECT_TRUE(Listed(3, 3, kWest));
    ASSERT_EQ(MapDoors(), 1) << "committed at once";
    EXPECT_EQ(mpMap->GetDoors()[0].mDirection, kWest);

    mpDrawing->CheckAddDoor(At(2.95f, 3.5f), mDoor); // the east edge of (2, 3)
    EXPECT_TRUE(mpDrawing->GetDrawnDoors().IsEmpty());
    EXPECT_EQ(MapDoors(), 0);

    mpDrawing->CheckAddDoor(At(1.5f, 4.95f), mDoor); // the north edge of (1, 4)
    EXPECT_TRUE(Listed(1, 5, kSouth));
    mpDrawing->CheckAddDoor(At(1.5f, 5.05f), mDoor); // the south edge of (1, 5)
    EXPECT_FALSE(Listed(1, 5, kSouth));

    mpDrawing->CheckAddDoor(At(1.5f, 3.05f), mDoor); // south of (1, 3) is no room
    EXPECT_TRUE(mpDrawing->GetDrawnDoors().IsEmpty()) << "a door that does not fit is not listed";
    mpDrawing->CheckAddDoor(At(4.5f, 4.5f), mDoor);
    EXPECT_TRUE(mpDrawing->GetDrawnDoors().IsEmpty()) << "an empty cell";
}

TEST_F(QVInteriorDrawingDoorsTest, TheNearestEdgeIsTheTriangleTheClickFallsIn)
{
    struct Case
    {
        float mX, mY;
        int32_t mCellX, mCellY, mDirection;
    };
    const Case cases[] = {
        {3.0f, 3.5f, 3, 3, kWest},    // exactly on the vertical line: West
        {1.25f, 5.25f, 1, 5, kSouth}, // on the diagonal below the middle: South
        {2.75f, 4.75f, 3, 4, kWest},  // on the diagonal above the middle: East, kept as West of the next
        {2.5f, 4.9f, 2, 5, kSouth},   // North, kept as South of the cell above
    };
    for (const Case& c : cases)
    {
        mpDrawing->CheckAddDoor(At(c.mX, c.mY), mDoor);
        EXPECT_TRUE(Listed(c.mCellX, c.mCellY, c.mDirection)) << c.mX << "," << c.mY;
        mpDrawing->CheckAddDoor(At(c.mX, c.mY), mDoor);
        EXPECT_TRUE(mpDrawing->GetDrawnDoors().IsEmpty()) << "the second click removes it";
    }
}

TEST_F(QVInteriorDrawingDoorsTest, AWideDoorThatDoesNotFitIsTriedOneCellOn)
{
    mpDrawing->CheckAddDoor(At(3.05f, 3.5f), mWide);
    EXPECT_FALSE(Listed(3, 3, kWest));
    EXPECT_TRUE(Listed(3, 4, kWest));
    ASSERT_EQ(MapDoors(), 1);
    EXPECT_EQ(mpMap->GetDoors()[0].mDoorSize, 2);

    mpDrawing->CheckAddDoor(At(1.5f, 5.05f), mWide);
    EXPECT_TRUE(Listed(2, 5, kSouth)) << "a South door moves east";
}

TEST_F(QVInteriorDrawingDoorsTest, ADiagonalWallMakesAnAngledDoorThatLeavesTheMapWithTheWall)
{
    ASSERT_TRUE(mpDrawing->CheckAddDrawnWall(At(1, 3), At(2, 4)));
    mpDrawing->CheckAddDoor(At(1.1f, 3.5f), mDoor); // any side of the cell
    ASSERT_TRUE(Listed(1, 3, kAngled));
    ASSERT_EQ(MapDoors(), 1);
    EXPECT_EQ(mpMap->GetDoors()[0].mDirection, kAngled);

    // The wall goes: the door leaves the map but stays listed, and comes back with the wall.
    ASSERT_TRUE(mpDrawing->CheckEraseDrawnWall(At(1, 3), At(2, 4)));
    EXPECT_EQ(MapDoors(), 0);
    EXPECT_TRUE(Listed(1, 3, kAngled));
    ASSERT_TRUE(mpDrawing->CheckAddDrawnWall(At(1, 3), At(2, 4)));
    EXPECT_EQ(MapDoors(), 1);

    // A wide door in a cut cell follows the side rules instead.
    mpDrawing->CheckAddDoor(At(1.1f, 3.5f), mWide);
    EXPECT_TRUE(Listed(1, 3, kAngled)) << "not toggled by the wide door";
}

TEST_F(QVInteriorDrawingDoorsTest, CommittingWritesOnlyPlaceableDoorsWithAClassName)
{
    const QVScriptVar nameless = DoorType("{ DoorSize = 1 }");
    const QVScriptVar unknown = DoorType("{ ClassName = 'NoSuchDoor', DoorSize = 1 }");
    mpDrawing->CheckAddDoor(At(3.05f, 3.5f), nameless);
    mpDrawing->CheckAddDoor(At(3.05f, 4.5f), unknown);
    EXPECT_EQ(mpDrawing->GetDrawnDoors().GetCount(), 2);
    EXPECT_EQ(MapDoors(), 0) << "listed, never committed";

    ASSERT_TRUE(mpDrawing->CheckAddDrawnWall(At(1, 3), At(2, 4)));
    mpDrawing->CheckAddDoor(At(1.5f, 3.5f), DoorType("{ ClassName = 'Door', DoorSize = 3 }"));
    EXPECT_EQ(MapDoors(), 0);
    mpDrawing->CheckAddDoor(At(1.5f, 3.5f), DoorType("{ ClassName = 'Door', DoorSize = 1, DoorAngleVersion = 'WideDoor' }"));
    ASSERT_EQ(MapDoors(), 1);
    EXPECT_EQ(mpMap->GetDoors()[0].mType, QVEnum("WideDoor")) << "an angled door takes its angle version";

    // A drawing bound later starts from the map's doors.
    const QVSmartReference<QVInteriorDrawing> other(new QVInteriorDrawing(*mpContent, nullptr));
    other->Init(mpMap.Get());
    ASSERT_EQ(other->GetDrawnDoors().GetCount(), 1);
    EXPECT_EQ(other->GetDrawnDoors()[0].mDirection, kAngled);
    EXPECT_EQ(other->GetDrawnDoors()[0].mType.GetString("ClassName", ""), QVString("WideDoor"));
}

TEST_F(QVInteriorDrawingDoorsTest, AnAngledDoorWiderThanOneCellIsReported)
{
    ASSERT_TRUE(mpDrawing->CheckAddDrawnWall(At(1, 3), At(2, 4)));
    QVDrawnDoor door = Door(1, 3, kAngled, DoorType("{ ClassName = 'Door', DoorSize = 3 }"));
    EXPECT_TRUE(mpDrawing->IsDoorPlaceable(door)) << "the report does not change the answer";
    EXPECT_TRUE(mReports.Contains("Cannot create angle doors of size greater than 1"));
}
} // namespace
