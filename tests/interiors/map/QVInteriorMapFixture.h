#pragma once

// A content manager with the entity types the interior map tests place (a one-cell door, a
// two-cell door and a crate), registered from class tables of a Lua state of its own, and maps
// built on it.

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

class QVInteriorMapFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScript.Open());
        for (const char* table : {"{ ClassName = 'Door', IsDoor = true, DoorSize = 1 }",
                                  "{ ClassName = 'WideDoor', IsDoor = true, DoorSize = 2 }",
                                  "{ ClassName = 'Crate' }"})
        {
            ASSERT_TRUE(mScript.RunString((std::string("__type = ") + table).c_str()));
            mpContent->RegisterEntityType(mScript.GetGlobal("__type"));
        }
    }

    // A map of the sizes with every cell blocked until processing resets the grid (no bounds:
    // every cell inside), the origin in the middle of the south edge.
    QVSmartReference<QVInteriorMap> MakeMap(int32_t inWidth, int32_t inDepth, int32_t inHeight)
    {
        QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*mpContent));
        map->InitGrid(0x80000, inWidth, inDepth, inHeight);
        return map;
    }

public:
    // A room of whole cells (the table of processing cases builds its maps with it).
    static QVInteriorRoom& AddRoom(QVInteriorMap& ioMap, int32_t inSeed, std::initializer_list<QVGridCoord3D> inCells)
    {
        QVInteriorRoom& room = ioMap.GetRooms().AddDefault();
        room.mSeed = inSeed;
        for (const QVGridCoord3D& cell : inCells)
            room.mCoords.Add(cell);
        return room;
    }

protected:
    QVReportRecorder mReports;
    // Declared before the manager: the manager's class tables go before their Lua state.
    QVScript mScript;
    std::unique_ptr<QVContentManager> mpContent = std::make_unique<QVContentManager>();
};
