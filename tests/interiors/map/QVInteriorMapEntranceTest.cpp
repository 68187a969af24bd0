// The bounds fit of an interior map (growing the grid to hold its bounds, or only re-marking its
// cells), the entrance map merged in front of the origin (its room one with the generated
// entrance room of its seed once processed), and the tests whether a position lies in the
// entrance opening or in front of it.

#include "common/QVScopedCurrentPath.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/bounds/QVInteriorBoundsMaker.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMapFiles.h"
#include "interiors/map/QVInteriorMapFixture.h"
#include "rules/values/QVSLTable.h"

#include <filesystem>
#include <set>

namespace
{
class QVInteriorMapEntranceTest : public QVInteriorMapFixture
{
protected:
    // Bounds whose inside cells are the room cells of a helper map of the sizes and origin.
    QVSmartReference<QVInteriorBounds> MakeBounds(int32_t inWidth, int32_t inDepth, int32_t inHeight,
                                                  const QVGridCoord3D& inOrigin,
                                                  std::initializer_list<QVGridCoord3D> inInside)
    {
        QVSmartReference<QVInteriorMap> shape = MakeMap(inWidth, inDepth, inHeight);
        shape->SetOriginCoord(inOrigin.x, inOrigin.y, inOrigin.z);
        AddRoom(*shape, 1, inInside);
        QVSmartReference<QVInteriorBounds> bounds(new QVInteriorBounds());
        bounds->CreateFromMap(QVEnum("TestHull"), shape.Get());
        return bounds;
    }

    // A processed 6 x 3 x 1 map, origin (3, 0, 0), with one room of two cells, a door on its
    // west edge, a crate and a wall segment.
    QVSmartReference<QVInteriorMap> SmallMap()
    {
        QVSmartReference<QVInteriorMap> map = MakeMap(6, 3, 1);
        map->SetOriginCoord(3, 0, 0);
        QVInteriorRoom& room = AddRoom(*map, 9, {{2, 1, 0}, {3, 1, 0}});
        room.mFloor[{3, 1, 0}] = -1;
        room.mRoomInteriorWalls.Add(QVWallSegment{{3, 1, 0}, {3, 2, 0}});
        QVGridCoord3D door(2, 1, 0);
        map->AddDoor("Door", 40, door, 3, false);
        map->AddObject(QVEnum("Crate"), 41, QVVector(1.0f, 2.0f, 0.0f), QVVector(), false);
        map->Process();
        return map;
    }

    // An entrance map file under the folder: a 4 x 2 x 1 map, origin (2, 0, 0), one room over the
    // two cells at the origin, a door on the origin cell's south edge and a crate.
    void WriteEntrance(const std::filesystem::path& inFile, int32_t inCellWidth = 2)
    {
        QVSmartReference<QVInteriorMap> entrance = MakeMap(4, 2, 1);
        entrance->SetCellSize(inCellWidth, 3);
        entrance->SetOriginCoord(2, 0, 0);
        QVInteriorRoom& room = AddRoom(*entrance, 500, {{1, 0, 0}, {2, 0, 0}});
        room.mFogType = QVEnum("Mist");
        room.mTileset[{2, 0, 0}] = QVEnum("Engineering");
        QVGridCoord3D door(2, 0, 0);
        entrance->AddDoor("Door", 40, door, 2, false);
        entrance->AddObject(QVEnum("Crate"), 77, QVVector(0.5f, 0.5f, 0.0f), QVVector(), false);
        std::filesystem::create_directories((mFolder.GetPath() / inFile).parent_path());
        ASSERT_TRUE(QVSaveInteriorMapText(QVString((mFolder.GetPath() / inFile).string()), *entrance));
    }

    QVSmartReference<QVSLTable> Table(const char* inEntrance, const char* inBackup = nullptr)
    {
        QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        if (inEntrance)
            table->SetString("EntrancePath", inEntrance);
        if (inBackup)
            table->SetString("EntrancePathBackupSize", inBackup);
        return table;
    }

    static int32_t CountEntranceRooms(const QVInteriorMap& inMap)
    {
        int32_t count = 0;
        for (const QVInteriorRoom& room : inMap.GetRooms())
            count += room.mIsEntrance ? 1 : 0;
        return count;
    }

    QVTempFolder mFolder;
};
} // namespace

TEST_F(QVInteriorMapEntranceTest, BoundsWithTheSameOriginAndSizesOnlyRemarkCells)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(4, 2, 1);
    map->SetOriginCoord(2, 0, 0);
    map->ResetGrid();
    map->AddCellBits(0, 0, 0, QVInteriorCellFlags::QV_WALL_N);
    const QVSmartReference<QVInteriorBounds> bounds = MakeBounds(4, 2, 1, {2, 0, 0}, {{1, 0, 0}, {2, 0, 0}});
    map->ResizeToBounds(*bounds);

    EXPECT_EQ(map->GetGridWidth(), 4);
    EXPECT_EQ(map->GetOriginCoord(), QVGridCoord3D(2, 0, 0));
    EXPECT_EQ(map->GetCellFlags(1, 0, 0), QVInteriorCellFlags::QV_EMPTY);
    EXPECT_EQ(map->GetCellFlags(3, 1, 0), QVInteriorCellFlags::QV_BLOCKED);
    // A cell with walls is neither empty nor blocked: the bounds leave it alone.
    EXPECT_EQ(map->GetCellFlags(0, 0, 0), QVInteriorCellFlags::QV_WALL_N);
}

TEST_F(QVInteriorMapEntranceTest, BoundsReachingFurtherWestGrowTheGridAndMoveTheContent)
{
    QVSmartReference<QVInteriorMap> map = SmallMap();
    const QVGridCoord3D cornerBefore(2, 1, 0);
    const QVCornerDoors doorBefore = map->GetCornerGrid().Get(2, 1, 0, {});
    ASSERT_NE(doorBefore.mWestDoor, 0);
    const QVPreciseVector crateBefore = map->GetObjects()[0].mInfo.mPosition;
    const QVVector worldOfRoomCellBefore = map->GridToWorld(2, 1, 0);

    // Bounds of 10 x 4 x 2 cells with their origin at x 5: two cells more to the west of the
    // origin than the map has, one more row north and one more floor.
    const QVSmartReference<QVInteriorBounds> bounds = MakeBounds(10, 4, 2, {5, 0, 0}, {{5, 1, 0}, {4, 1, 1}});
    map->ResizeToBounds(*bounds);

    EXPECT_EQ(map->GetOriginCoord(), QVGridCoord3D(5, 0, 0));
    EXPECT_EQ(map->GetGridWidth(), 10);
    EXPECT_EQ(map->GetGridDepth(), 4);
    EXPECT_EQ(map->GetGridHeight(), 2);
    EXPECT_EQ(map->GetCornerGrid().GetWidth(), 11);
    const QVInteriorRoom& room = map->GetRooms()[0];
    EXPECT_EQ(room.mCoords[0], QVGridCoord3D(4, 1, 0));
    EXPECT_EQ(room.mCoords[1], QVGridCoord3D(5, 1, 0));
    EXPECT_EQ(room.mFloor.count({5, 1, 0}), 1u);
    EXPECT_EQ(room.mRoomInteriorWalls[0], (QVWallSegment{{5, 1, 0}, {5, 2, 0}}));
    ASSERT_GT(room.mOutlineWalls.GetCount(), 0);
    EXPECT_GE(room.mOutlineWalls[0].mBegin.x, 4);
    EXPECT_EQ(map->GetDoors()[0].mCoordX, 4);
    EXPECT_EQ(map->GetCornerGrid().Get(4, 1, 0, {}).mWestDoor, doorBefore.mWestDoor);
    EXPECT_EQ(map->GetOwnerGrid().Get(4, 1, 0, {}).mNorth, 9);
    EXPECT_EQ(map->GetObjects()[0].mInfo.mPosition, crateBefore);
    // The room's cells stand where they stood in the interior's frame.
    const QVVector worldOfRoomCell = map->GridToWorld(4, 1, 0);
    EXPECT_FLOAT_EQ(worldOfRoomCell.x, worldOfRoomCellBefore.x);
    EXPECT_FLOAT_EQ(worldOfRoomCell.y, worldOfRoomCellBefore.y);
    // The old cells moved and were re-marked by the bounds; cells beyond the old grid are blocked.
    EXPECT_EQ(map->GetCellFlags(0, 0, 0), QVInteriorCellFlags::QV_BLOCKED);
    EXPECT_EQ(map->GetCellFlags(9, 3, 1), QVInteriorCellFlags::QV_BLOCKED);
    EXPECT_EQ(map->GetCellFlags(2, 0, 0), QVInteriorCellFlags::QV_BLOCKED);
    EXPECT_EQ(map->GetCellFlags(5, 1, 0) & QVInteriorCellFlags::QV_BLOCKED, 0u);
}

TEST_F(QVInteriorMapEntranceTest, BoundsThatCannotBeHeldAreRefusedAndTheGridStays)
{
    // A map that never got an origin would need a grid from INT_MIN.
    QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*mpContent));
    const QVSmartReference<QVInteriorBounds> bounds = MakeBounds(4, 2, 1, {2, 0, 0}, {{1, 0, 0}});
    map->SetOriginCoord(INT32_MIN, INT32_MIN, INT32_MIN);
    map->ResizeToBounds(*bounds);
    EXPECT_EQ(map->GetGridWidth(), 0);
    EXPECT_EQ(map->GetOriginCoord(), QVGridCoord3D(INT32_MIN, INT32_MIN, INT32_MIN));
    EXPECT_EQ(mReports.GetCount(), 1u);
}

TEST_F(QVInteriorMapEntranceTest, SetBoundsPathResizesOnceAndNotForTheSameName)
{
    // Bounds made from an entrance map file, kept by name in the content manager.
    QVScopedCurrentPath inFolder(mFolder.GetPath());
    WriteEntrance("Hull.qvi");
    QVInteriorBoundsMaker maker(*mpContent);
    mpContent->SetInteriorBoundsFactory(&maker);
    ASSERT_TRUE(mpContent->MakeEntranceBounds(QVEnum("Hull.qvi")));

    QVSmartReference<QVInteriorMap> map = MakeMap(2, 1, 1);
    map->SetOriginCoord(0, 0, 0);
    map->SetBoundsPath(QVEnum("Hull.qvi"));
    EXPECT_EQ(map->GetBoundsPath(), QVEnum("Hull.qvi"));
    EXPECT_EQ(map->GetOriginCoord(), QVGridCoord3D(2, 0, 0));
    EXPECT_EQ(map->GetGridWidth(), 4);
    EXPECT_EQ(map->GetGridDepth(), 2);

    map->SetOriginCoord(1, 0, 0);
    map->SetBoundsPath(QVEnum("Hull.qvi"));
    EXPECT_EQ(map->GetOriginCoord(), QVGridCoord3D(1, 0, 0));
    EXPECT_EQ(map->GetGridWidth(), 4);
    mpContent->SetInteriorBoundsFactory(nullptr);
}

TEST_F(QVInteriorMapEntranceTest, TheEntranceMapIsMergedAtTheOriginWithItsDoorsRenumbered)
{
    QVScopedCurrentPath inFolder(mFolder.GetPath());
    WriteEntrance("Entrance.qvi");
    // Origin (10, 0, 0) against the entrance map's (2, 0, 0): everything moves by (8, 0, 0).
    QVSmartReference<QVInteriorMap> map = MakeMap(20, 4, 1);
    map->SetOriginCoord(10, 0, 0);
    AddRoom(*map, 9, {{10, 1, 0}});
    QVGridCoord3D cell(10, 1, 0);
    map->AddDoor("Door", 40, cell, 2, false);
    map->SetEntrancePath(*Table("Entrance.qvi"));

    ASSERT_EQ(map->GetRooms().GetCount(), 2);
    const QVInteriorRoom& room = map->GetRooms()[1];
    EXPECT_TRUE(room.mIsEntrance);
    EXPECT_EQ(room.mSeed, 500);
    EXPECT_EQ(room.mCoords[0], QVGridCoord3D(9, 0, 0));
    EXPECT_EQ(room.mCoords[1], QVGridCoord3D(10, 0, 0));
    EXPECT_EQ(room.mTileset.count({10, 0, 0}), 1u);
    EXPECT_EQ(room.mFogType, QVEnum("Mist"));
    ASSERT_EQ(map->GetDoors().GetCount(), 2);
    const QVInteriorDoor& door = map->GetDoors()[1];
    EXPECT_TRUE(door.mIsEntrance);
    EXPECT_EQ(door.mCoordX, 10);
    EXPECT_EQ(door.mCoordY, 0);
    EXPECT_NE(door.mLocalID, 40);
    ASSERT_EQ(map->GetObjects().GetCount(), 1);
    EXPECT_TRUE(map->GetObjects()[0].mIsEntrance);
    EXPECT_EQ(map->GetEntrancePath(), QVEnum("Entrance.qvi"));
    ASSERT_NE(map->GetEntranceMap(), nullptr);

    // The same name again changes nothing; another name (none here) takes the old content away.
    map->SetEntrancePath(*Table("Entrance.qvi"));
    EXPECT_EQ(CountEntranceRooms(*map), 1);
    map->SetEntrancePath(*Table(nullptr));
    EXPECT_EQ(CountEntranceRooms(*map), 0);
    EXPECT_EQ(map->GetDoors().GetCount(), 1);
    EXPECT_EQ(map->GetObjects().GetCount(), 0);
    EXPECT_EQ(map->GetEntranceMap(), nullptr);
    EXPECT_TRUE(map->GetEntrancePath().IsEmpty());
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A generated map holds its entrance room without cells (they are the entrance map's) under the
// seed of the entrance map's room. Processed, with or without merging open connections and run
// twice, the map keeps one room of that seed: the entrance map's cells, the entrance flag, the
// doors to the hall and out of the building, so that the room's record, its drawn pieces and
// the entrance tests all find the room that has the cells.
TEST_F(QVInteriorMapEntranceTest, TheGeneratedEntranceRoomAndTheEntranceMapsRoomOfItsSeedAreOneRoom)
{
    QVScopedCurrentPath inFolder(mFolder.GetPath());
    WriteEntrance("Entrance.qvi");
    // Origin (10, 0, 0): the entrance's cells are (9, 0, 0) and (10, 0, 0), its outer door on
    // the origin cell's south edge; the hall lies north of them, a door between the two.
    QVSmartReference<QVInteriorMap> source = MakeMap(20, 4, 1);
    source->SetOriginCoord(10, 0, 0);
    AddRoom(*source, 500, {}).mFogType = QVEnum("Haze");
    AddRoom(*source, 9, {{9, 1, 0}, {10, 1, 0}});
    QVGridCoord3D inner(10, 1, 0);
    source->AddDoor("Door", 41, inner, 2, false);
    source->SetEntrancePath(*Table("Entrance.qvi"));
    ASSERT_EQ(source->GetRooms().GetCount(), 3);

    for (const bool merge : {false, true})
    {
        SCOPED_TRACE(merge ? "merging open connections" : "without merging");
        QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*source));
        for (int run = 0; run < 2; ++run)
            map->ProcessMerge(merge);

        int32_t rooms = 0;
        for (const QVInteriorRoom& room : map->GetRooms())
            rooms += room.mSeed == 500 ? 1 : 0;
        EXPECT_EQ(rooms, 1);
        const QVInteriorRoom* entrance = map->FindRoom(500);
        ASSERT_NE(entrance, nullptr);
        EXPECT_EQ(entrance->mCoords.GetCount(), 2);
        EXPECT_TRUE(entrance->mIsEntrance);
        EXPECT_TRUE(map->IsRoomIDEntrance(500));
        EXPECT_TRUE(entrance->mTouchesEntrance);
        EXPECT_EQ(entrance->mFogType, QVEnum("Mist")) << "the entrance map's room keeps its own fog";
        std::set<int32_t> beyond;
        for (const QVRoomDoorLink& link : entrance->mRoomDoors)
            beyond.insert(link.mOtherRoomID);
        EXPECT_EQ(beyond, (std::set<int32_t>{0, 9})) << "a door out of the building and one into the hall";
        ASSERT_NE(map->FindRoom(9), nullptr);
        ASSERT_EQ(map->FindRoom(9)->mRoomDoors.GetCount(), 1);
        EXPECT_EQ(map->FindRoom(9)->mRoomDoors[0].mOtherRoomID, 500);
        const QVVector inEntrance = map->GridToWorld(QVVector(9.5f, 0.5f, 0.2f));
        EXPECT_TRUE(map->IsEntranceRoomNear(inEntrance));
        EXPECT_EQ(map->GetRoomAtGridPos(inEntrance), entrance);
    }
    // The source map keeps its own records: processing works on the copy.
    EXPECT_EQ(source->GetRooms().GetCount(), 3);
    EXPECT_EQ(mReports.GetCount(), 0u) << ::testing::PrintToString(mReports.GetTexts());
}

TEST_F(QVInteriorMapEntranceTest, TheEntranceMapIsFoundInTheUserDataFolderAndByItsBackup)
{
    QVScopedCurrentPath inFolder(mFolder.GetPath());
    WriteEntrance("UserData/Lobby.qvi");
    WriteEntrance("Data/Interiors/Wide.qvi", 4);
    QVSmartReference<QVInteriorMap> map = MakeMap(8, 4, 1);
    map->SetEntrancePath(*Table("Lobby.qvi"));
    EXPECT_EQ(CountEntranceRooms(*map), 1);

    // An entrance map of another cell size gives way to the backup when one is named ...
    QVSmartReference<QVInteriorMap> other = MakeMap(8, 4, 1);
    other->SetEntrancePath(*Table("Wide.qvi", "Lobby.qvi"));
    EXPECT_EQ(other->GetEntrancePath(), QVEnum("Lobby.qvi"));
    EXPECT_EQ(other->GetEntranceMap()->GetGridCellWidth(), 2);
    // ... and is merged as it is when none is.
    QVSmartReference<QVInteriorMap> third = MakeMap(8, 4, 1);
    third->SetEntrancePath(*Table("Wide.qvi"));
    EXPECT_EQ(third->GetEntranceMap()->GetGridCellWidth(), 4);
    EXPECT_EQ(CountEntranceRooms(*third), 1);
}

TEST_F(QVInteriorMapEntranceTest, AnEntrancePathLeavingTheGameFoldersIsRefused)
{
    QVScopedCurrentPath inFolder(mFolder.GetPath());
    WriteEntrance("Lobby.qvi");
    for (const char* name : {"../Lobby.qvi", "/tmp/Lobby.qvi", "Data/../../Lobby.qvi"})
    {
        QVSmartReference<QVInteriorMap> map = MakeMap(8, 4, 1);
        mReports.Clear();
        map->SetEntrancePath(*Table(name));
        EXPECT_EQ(map->GetEntranceMap(), nullptr) << name;
        EXPECT_EQ(CountEntranceRooms(*map), 0) << name;
        EXPECT_EQ(mReports.GetCount(), 1u) << name;
    }
}

TEST_F(QVInteriorMapEntranceTest, AShiftedRoomCopyMovesEveryCellKeyedRecord)
{
    QVInteriorRoom source;
    source.mSeed = 3;
    source.mCoords.Add({1, 1, 0});
    source.mCoordPortion[{1, 1, 0}] = 5;
    source.mFloor[{1, 1, 0}] = -1;
    source.mDecorationsNorth[{1, 1, 0}] = QVWallDecorationEntry{QVEnum("Bridge"), QVEnum("Pipe"), 0};
    source.mDecorationsWest[{1, 1, 0}] = QVWallDecorationEntry{QVEnum("Bridge"), QVEnum("Vent"), 3};
    source.mOutlineWalls.Add(QVWallSegment{{1, 1, 0}, {1, 2, 0}});
    source.mRoomDoors.Add(QVRoomDoorLink{4, 12, 2});
    source.mOpenConnections.Add(8);
    source.mWallPattern = QVEnum("Stripes");
    source.mLeftHanded = true;
    source.mTouchesEntrance = true;
    QVInteriorRoom target;
    target.mWallPattern = QVEnum("Plain");
    QVInteriorMap::CopyRoomShifted(source, target, QVGridCoord3D(2, -1, 1));

    const QVGridCoord3D moved(3, 0, 1);
    EXPECT_EQ(target.mSeed, 3);
    EXPECT_EQ(target.mCoords[0], moved);
    EXPECT_EQ(target.mCoordPortion.at(moved), 5);
    EXPECT_EQ(target.mFloor.at(moved), -1);
    EXPECT_EQ(target.mDecorationsNorth.at(moved).mDecoration, QVEnum("Pipe"));
    EXPECT_EQ(target.mDecorationsWest.at(moved).mDecoration, QVEnum("Vent"));
    EXPECT_EQ(target.mOutlineWalls[0], (QVWallSegment{{3, 0, 1}, {3, 1, 1}}));
    EXPECT_EQ(target.mRoomDoors[0].mDoorLocalID, 12);
    EXPECT_EQ(target.mOpenConnections[0], 8);
    EXPECT_TRUE(target.mLeftHanded);
    EXPECT_EQ(target.mWallPattern, QVEnum("Plain"));
    EXPECT_FALSE(target.mTouchesEntrance);
}

TEST_F(QVInteriorMapEntranceTest, PositionsInTheDoorwayAndInFrontOfIt)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(8, 4, 2);
    map->SetOriginCoord(4, 0, 0);
    map->Process(); // no bounds: an opening one cell to each side, one cell high
    ASSERT_FLOAT_EQ(map->GetEntranceHalfWidth(), 1.0f);

    struct Case
    {
        QVVector mGridOffset;
        bool mInDoorway;
        bool mBefore;
    };
    const Case cases[] = {
        {{0.0f, 0.5f, 0.0f}, true, false},   {{0.0f, -3.0f, 0.0f}, false, true},
        {{0.0f, 0.0f, 0.0f}, true, true},    {{1.0f, 1.0f, 1.0f}, true, false},
        {{1.04f, -1.0f, 0.0f}, false, true}, {{1.06f, -1.0f, 0.0f}, false, false},
        {{0.0f, -10.5f, 0.0f}, false, false}, {{0.0f, 0.5f, -0.2f}, false, false},
        {{0.0f, 1.2f, 0.0f}, false, false},
    };
    const QVVector cell = map->GetGridSize();
    for (const Case& c : cases)
    {
        const QVVector position(c.mGridOffset.x * cell.x, c.mGridOffset.y * cell.y, c.mGridOffset.z * cell.z);
        EXPECT_EQ(map->IsInEntranceDoorway(position), c.mInDoorway) << c.mGridOffset.x << " " << c.mGridOffset.y;
        EXPECT_EQ(map->IsBeforeEntrance(position), c.mBefore) << c.mGridOffset.x << " " << c.mGridOffset.y;
    }
}
