// The game's interiors: entity types registered from class tables reach the content manager,
// and the open positions of a processed interior map are answered from the map.

#include "game/services/QVInteriors.h"

#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <filesystem>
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
        // Anything that is not a map answers as before the maps were built.
        EXPECT_EQ(interiors.FindOpenPosition(nullptr, 0), QVVector());
        EXPECT_EQ(log.Count("Interiors is not available yet"), 1);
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
