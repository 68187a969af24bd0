// Interior maps in the real game: the default content registers its door types through the
// game's interiors, and a map processed on the game's content manager takes the doors' sizes
// from them and its inside from the xeno building hull's bounds that the start made.

#include "common/QVTestSupport.h"
#include "main/QVRealGameTest.h"

#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMap.h"

#include <gtest/gtest.h>

TEST_F(QVRealGameTest, InteriorMapsUseTheDefaultDoorTypesAndHullBounds)
{
    bool registered = false;
    int32_t doorSize = 0;
    uint32_t inFront = 0, besideDoorway = 0, doorwayFlags = 0;
    int32_t doorObjects = 0, roomDoors = 0;
    bool touchesEntrance = false;
    gPassWork[3] = [&] {
        QVContentManager& content = QVContentManager::Get();
        registered = content.HasEntityType(QVEnum("XenoDoor")) && content.IsDoorEntityType(QVEnum("XenoDoor")) &&
                     content.HasEntityType(QVEnum("Door"));
        QVSmartReference<QVInteriorMap> map(new QVInteriorMap(content));
        map->InitGrid(0x80000, 9, 6, 2);
        map->SetBoundsPath(QVEnum("XenoBuildingHull"));
        // A hall in front of the doorway and a room north of it behind a wide door. Naming the
        // bounds fitted the grid to the hull: the origin (the doorway) moved with it.
        const QVGridCoord3D o = map->GetOriginCoord();
        const int32_t ox = o.x;
        QVInteriorRoom& hall = map->GetRooms().AddDefault();
        hall.mSeed = 1;
        hall.mCoords.Add({ox - 1, o.y, o.z});
        hall.mCoords.Add({ox, o.y, o.z});
        hall.mCoords.Add({ox - 1, o.y + 1, o.z});
        hall.mCoords.Add({ox, o.y + 1, o.z});
        QVInteriorRoom& back = map->GetRooms().AddDefault();
        back.mSeed = 2;
        back.mCoords.Add({ox - 1, o.y + 2, o.z});
        back.mCoords.Add({ox, o.y + 2, o.z});
        QVGridCoord3D door(ox, o.y + 1, o.z);
        map->AddDoor("XenoDoor", 10, door, QVCompassDir::North, false);
        map->Process();
        doorSize = map->GetDoors().IsEmpty() ? 0 : map->GetDoors()[0].mDoorSize;
        inFront = map->GetCellFlags(ox, o.y + 2, o.z);
        besideDoorway = map->GetCellFlags(ox - 2, o.y, o.z);
        doorwayFlags = map->GetCellFlags(ox, o.y, o.z);
        doorObjects = map->GetObjectCount();
        roomDoors = map->GetRooms()[1].mRoomDoors.GetCount();
        touchesEntrance = map->GetRooms()[0].mTouchesEntrance;
    };
    RunGame(4, 4);

    EXPECT_TRUE(registered) << mLog;
    EXPECT_EQ(doorSize, 2);
    EXPECT_EQ(doorObjects, 1);
    EXPECT_EQ(roomDoors, 1);
    // Inside the hull the back room's cell is a room cell; the hull's wall beside the doorway is
    // blocked; the doorway's cell is open to the south.
    EXPECT_EQ(inFront & 0xC0000u, 0u) << std::hex << inFront;
    EXPECT_EQ(besideDoorway, 0x80000u);
    EXPECT_EQ(doorwayFlags & 0x2u, 0u) << std::hex << doorwayFlags;
    EXPECT_TRUE(touchesEntrance);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}
