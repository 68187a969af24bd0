// The interior generator in the real game: on its first frame the game script asks the
// generation context to set up the xeno building's generator from the default content (its
// generator table and productions), steps the generator it is handed and finalises it into room
// results, places the rooms' lights, decorations and characters, and imports the result into an
// interior map that it processes. The hand-made entrance map of the content gives the generator
// its entrance cells.

#include "common/QVTestSupport.h"
#include "game/QVGameplayContext.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/map/QVInteriorMap.h"
#include "main/QVRealGameTest.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

TEST_F(QVRealGameTest, TheFirstFrameGeneratesTheXenoBuildingsInterior)
{
    // The finalised start interior, as the game script keeps it.
    size_t nodes = 0;
    size_t rooms = 0;
    size_t roomsWithCells = 0;
    size_t doors = 0;
    size_t objects = 0;
    size_t lights = 0;
    size_t results = 0;
    size_t entranceCells = 0;
    int32_t mapRooms = -1;
    int32_t mapRoomCells = 0;
    int32_t mapRoomCellsInGrid = 0;
    int32_t mapDoors = -1;
    bool mapGenerated = false;
    gPassWork[6] = [&] {
        lua_State* state = Gameplay().GetScript()->GetState();
        const luabind::object game = luabind::globals(state)["gGame"];
        ASSERT_EQ(luabind::type(game), LUA_TTABLE);
        QVInteriorGen* generator =
            luabind::object_cast_nothrow<QVInteriorGen*>(game["StartInterior"]).get_value_or(nullptr);
        ASSERT_NE(generator, nullptr);
        nodes = generator->GetNodes().size();
        for (const QVSmartReference<QVRoomGenResult>& result : generator->GetResults())
        {
            rooms += result->mHallway ? 0 : 1;
            roomsWithCells += !result->mHallway && !result->mCells.empty() ? 1 : 0;
        }
        doors = generator->GetDoors().size();
        if (const QVCreationBuffer* buffer = generator->GetCreationBuffer())
        {
            objects = static_cast<size_t>(buffer->mInfos.GetCount());
            for (const QVCreationInfo& info : buffer->mInfos)
                lights += info.mType == QVEnum("XenoGlow") ? 1 : 0;
        }
        results = generator->GetResults().size();
        entranceCells = generator->GetEntranceCells().size();

        QVInteriorMap* map =
            luabind::object_cast_nothrow<QVInteriorMap*>(game["StartInteriorMap"]).get_value_or(nullptr);
        ASSERT_NE(map, nullptr);
        mapGenerated = map->IsGenerated();
        mapRooms = map->GetRooms().GetCount();
        mapDoors = map->GetDoors().GetCount();
        for (const QVInteriorRoom& room : map->GetRooms())
            for (const QVGridCoord3D& cell : room.mCoords)
            {
                ++mapRoomCells;
                mapRoomCellsInGrid += map->IsRoomCell(cell.x, cell.y, cell.z) ? 1 : 0;
            }
    };
    RunGame(6, 4);
    EXPECT_EQ(Count("Interior Generation: Task: XenoBuildingGenerator"), 1u) << mLog;
    EXPECT_EQ(Count("Timed out waiting for the generation context's interior agents"), 0u);
    EXPECT_EQ(Count("does not have an EntranceAgent value"), 0u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();

    // Atrium, hall, vault and the entrance: one room result per room node.
    EXPECT_EQ(nodes, 4u);
    EXPECT_EQ(rooms, nodes);
    // The rooms were grown where their agents settled: all but the entrance have cells, and
    // doors join them.
    EXPECT_EQ(roomsWithCells, nodes - 1);
    EXPECT_GT(doors, 0u);
    // The rooms are furnished: the building's light hangs in each room with cells, beside its
    // decorations and guards, all handed on in the creation buffer.
    EXPECT_GE(lights, roomsWithCells);
    EXPECT_GT(objects, lights);

    // The entrance map's room holds its cells for the entrance.
    EXPECT_GT(entranceCells, 0u);

    // The map imported from it: a room per room result, every door, and after processing each
    // room's cells are room cells of the grid.
    EXPECT_TRUE(mapGenerated);
    EXPECT_EQ(mapRooms, static_cast<int32_t>(results));
    EXPECT_EQ(mapDoors, static_cast<int32_t>(doors));
    EXPECT_GT(mapRoomCells, 0);
    EXPECT_EQ(mapRoomCellsInGrid, mapRoomCells);
}

// A player's script (a mod's) hands an interior generator of its own sizes and a reach that no
// generator could use: the size is refused with one report and the grid kept, the next
// RandomizeOpenCells stays inside it (before: a failed allocation kept the new sizes and the call
// wrote past the old grid), and StepAgents(2147483647) is one bounded step (before: it held the
// main thread for minutes). The game goes on to its next frames.
TEST_F(QVRealGameTest, AScriptsGeneratorSizesAndReachesAreHeldToTheGenerator)
{
    int32_t width = -1;
    size_t cells = 0;
    bool finalized = false;
    bool nextFrame = false;
    gPassWork[3] = [&] {
        QVScript* script = Gameplay().GetScript();
        ASSERT_TRUE(script->RunString("local g = System.CreateInteriorGen() __ModGen = g g:SetSize(20, 20, 1) "
                                      "g:SetSize(70000, 70000, 1) g:RandomizeOpenCells(1) g:StepAgents(2147483647) "
                                      "g:Finalize()"));
        const luabind::object held = luabind::globals(script->GetState())["__ModGen"];
        QVInteriorGen* generator = luabind::object_cast_nothrow<QVInteriorGen*>(held).get_value_or(nullptr);
        ASSERT_NE(generator, nullptr);
        width = generator->GetWidth();
        cells = generator->GetCells().size();
        finalized = generator->IsFilled();
    };
    gPassWork[4] = [&] { nextFrame = true; };
    RunGame(4, 4);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(cells, 400u);
    EXPECT_TRUE(finalized);
    EXPECT_TRUE(nextFrame);
    EXPECT_EQ(Count("Interior generator: a grid of 70000 x 70000 x 1 cells is refused"), 1u) << mLog;
}
