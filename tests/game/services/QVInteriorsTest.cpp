// The game's interiors: entity types registered from class tables reach the content manager,
// and the open positions of a processed interior map are answered from the map.

#include "game/services/QVInteriors.h"

#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "entities/QVObject.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorRoom.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

TEST(QVInteriorsTest, EntityTypesAndOpenPositionsReachTheContentAndTheMap)
{
    QVReportRecorder reports;
    QVLogCapture log;
    QVScript script;
    ASSERT_TRUE(script.Open());
    auto content = std::make_unique<QVContentManager>();
    {
        QVInteriors interiors(*content);
        ASSERT_TRUE(script.RunString("__type = { ClassName = 'XenoDoor', IsDoor = true, DoorSize = 2 }"));
        interiors.RegisterEntityType(script.GetGlobal("__type"));
        EXPECT_TRUE(content->HasEntityType(QVEnum("XenoDoor")));
        EXPECT_EQ(content->GetEntityTypeDoorSize(QVEnum("XenoDoor")), 2);

        QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*content));
        map->InitGrid(0x80000, 3, 5, 1);
        QVInteriorRoom& room = map->GetRooms().AddDefault();
        room.mSeed = 4;
        for (int32_t y = 1; y < 4; ++y)
            for (int32_t x = 0; x < 3; ++x)
                room.mCoords.Add(QVGridCoord3D(x, y, 0));
        map->Process();
        EXPECT_EQ(interiors.FindOpenPosition(map.Get(), 0), QVVector(1, 4, 0));
        EXPECT_EQ(log.Count("Interiors is not available yet"), 0);
        // Anything that is not a map answers the origin.
        EXPECT_EQ(interiors.FindOpenPosition(nullptr, 0), QVVector());
        EXPECT_EQ(log.Count("Interiors is not available yet"), 0);
    }
    EXPECT_EQ(reports.GetCount(), 0u);
}

// Map files the scripts name: saved and loaded inside the game's folders; a path that leaves
// them is refused with a report, and SaveMap needs a map.
TEST(QVInteriorsTest, MapFilesStayInsideTheGameFolders)
{
    QVReportRecorder reports;
    QVTempFolder folder;
    QVScopedCurrentPath working(folder.GetPath());
    auto content = std::make_unique<QVContentManager>();
    {
        QVInteriors interiors(*content);
        QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*content));
        map->InitGrid(0x80000, 4, 3, 1);
        map->GetRooms().AddDefault().mSeed = 9;
        interiors.SaveInteriorMap("Saved.qvi", map.Get());
        const QVSmartReference<QVRefObject> loaded = interiors.LoadInteriorMap("Saved.qvi");
        const auto* back = dynamic_cast<const QVInteriorMap*>(loaded.Get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetRooms().GetCount(), 1);
        EXPECT_EQ(reports.GetCount(), 0u);

        for (const char* path : {"../Outside.qvi", "/tmp/Outside.qvi", "C:\\Outside.qvi"})
        {
            reports.Clear();
            interiors.SaveInteriorMap(path, map.Get());
            EXPECT_TRUE(reports.Contains("Interior map path leaves the game's folders, not written: ")) << path;
            reports.Clear();
            EXPECT_FALSE(interiors.LoadInteriorMap(path)) << path;
            EXPECT_TRUE(reports.Contains("Interior map path leaves the game's folders, not loaded: ")) << path;
        }
        reports.Clear();
        interiors.MakeEntranceBounds("../Outside.qvi");
        EXPECT_TRUE(reports.Contains("Entrance map path leaves the game's folders, no bounds made: ../Outside.qvi"));
        EXPECT_FALSE(content->FindInteriorBounds(QVEnum("../Outside.qvi")));
        // A map inside them gives bounds of its rooms' cells.
        reports.Clear();
        interiors.MakeEntranceBounds("Saved.qvi");
        EXPECT_TRUE(content->FindInteriorBounds(QVEnum("Saved.qvi")));
        EXPECT_EQ(reports.GetCount(), 0u);
        reports.Clear();
        interiors.SaveInteriorMap("Saved.qvi", nullptr);
        EXPECT_TRUE(reports.Contains("Interior.SaveMap needs an interior map"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.GetPath().parent_path() / "Outside.qvi"));
}

// The text form the scripts write (SaveMapText) is an object file that LoadMap reads back, kept
// inside the game's folders and refused without a map, as the table form.
TEST(QVInteriorsTest, TextMapFilesAreReadBackAndStayInsideTheGameFolders)
{
    QVReportRecorder reports;
    QVTempFolder folder;
    QVScopedCurrentPath working(folder.GetPath());
    auto content = std::make_unique<QVContentManager>();
    {
        QVInteriors interiors(*content);
        QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*content));
        map->InitGrid(0x80000, 4, 3, 1);
        QVInteriorRoom& room = map->GetRooms().AddDefault();
        room.mSeed = 9;
        room.mCoords.Add({1, 1, 0});
        interiors.SaveInteriorMapText("Plot.qvi", map.Get());
        std::ifstream file(folder.GetPath() / "Plot.qvi");
        std::string first;
        std::getline(file, first);
        EXPECT_EQ(first, "QVG\r");
        const QVSmartReference<QVRefObject> loaded = interiors.LoadInteriorMap("Plot.qvi");
        const auto* back = dynamic_cast<const QVInteriorMap*>(loaded.Get());
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->GetRooms().GetCount(), 1);
        EXPECT_EQ(back->GetRooms()[0].mSeed, 9);
        EXPECT_EQ(back->GetRooms()[0].mCoords.GetCount(), 1);
        EXPECT_EQ(reports.GetCount(), 0u);

        interiors.SaveInteriorMapText("../Outside.qvi", map.Get());
        EXPECT_TRUE(reports.Contains("Interior map path leaves the game's folders, not written: ../Outside.qvi"));
        reports.Clear();
        interiors.SaveInteriorMapText("Plot.qvi", nullptr);
        EXPECT_TRUE(reports.Contains("Interior.SaveMapText needs an interior map"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.GetPath().parent_path() / "Outside.qvi"));
}

// A room's tree by its ID and the map view by floor and index, as the scripts call them: the
// floor comes before the index; an index outside the map's rooms gives an empty root, an unknown
// room or an object that is no map gives nothing.
TEST(QVInteriorsTest, RoomsAreConstructedByIDAndByFloorAndIndex)
{
    QVReportRecorder reports;
    auto content = std::make_unique<QVContentManager>();
    {
        QVInteriors interiors(*content);
        QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*content));
        map->InitGrid(0x80000, 4, 3, 2);
        for (const int32_t seed : {4, 5})
        {
            QVInteriorRoom& room = map->GetRooms().AddDefault();
            room.mSeed = seed;
            // Room 4 on the ground floor, room 5 one floor up.
            for (int32_t x = 0; x < 2; ++x)
                room.mCoords.Add(QVGridCoord3D(x + (seed - 4) * 2, 1, seed - 4));
        }
        map->Process();
        // The answers are held while they are read.
        QVSmartReference<QVRefObject> held;
        const auto asObject = [&held](QVSmartReference<QVRefObject> inObject) {
            held = inObject;
            return dynamic_cast<QVObject*>(held.Get());
        };
        QVObject* room = asObject(interiors.ConstructRoomID(map.Get(), 5));
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->GetChildCount(), 3) << "two cells and the caps";
        EXPECT_FALSE(interiors.ConstructRoomID(map.Get(), 6));
        EXPECT_FALSE(interiors.ConstructRoomID(nullptr, 5));

        // Floor 0, room 2 (ID 5) lies above it: shown faded without its cells; floor 1 shows it.
        QVObject* view = asObject(interiors.ConstructFloorRoomIndex(map.Get(), 0, 2));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetChildCount(), 1);
        EXPECT_EQ(view->GetChild(0)->GetChildCount(), 1);
        view = asObject(interiors.ConstructFloorRoomIndex(map.Get(), 1, 2));
        ASSERT_EQ(view->GetChildCount(), 1);
        EXPECT_EQ(view->GetChild(0)->GetChildCount(), 3);
        for (const int32_t index : {0, 3})
            EXPECT_EQ(asObject(interiors.ConstructFloorRoomIndex(map.Get(), 0, index))->GetChildCount(), 0) << index;
    }
    EXPECT_EQ(reports.GetCount(), 0u);
}
