// The game's interiors: entity types registered from class tables reach the content manager,
// and the open positions of a processed interior map are answered from the map.

#include "game/services/QVInteriors.h"

#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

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
