// The interior generator in the real game: on its first frame the game script asks the
// generation context to set up the xeno building's generator from the default content (its
// generator table and productions) and steps the generator it is handed to the end.

#include "common/QVTestSupport.h"
#include "game/QVGameplayContext.h"
#include "interiors/generator/QVInteriorGen.h"
#include "main/QVRealGameTest.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <set>

TEST_F(QVRealGameTest, TheFirstFrameGeneratesTheXenoBuildingsInterior)
{
    // The finished start interior, as the game script keeps it: its rooms and the rooms its doors
    // join.
    size_t rooms = 0;
    size_t roomsWithCells = 0;
    int32_t entrance = 0;
    size_t doors = 0;
    std::set<int32_t> doorRooms;
    std::set<int32_t> roomIDs;
    gPassWork[6] = [&] {
        lua_State* state = Gameplay().GetScript()->GetState();
        const luabind::object game = luabind::globals(state)["gGame"];
        ASSERT_EQ(luabind::type(game), LUA_TTABLE);
        QVInteriorGen* generator = luabind::object_cast_nothrow<QVInteriorGen*>(game["StartInterior"]).get_value_or(nullptr);
        ASSERT_NE(generator, nullptr);
        entrance = generator->GetEntranceID();
        for (const QVSmartReference<QVRoomGenResult>& result : generator->GetResults())
        {
            if (result->mHallway)
                continue;
            ++rooms;
            roomsWithCells += result->mCells.empty() ? 0 : 1;
            if (result->mID != entrance)
                roomIDs.insert(result->mID);
        }
        doors = generator->GetDoors().size();
        for (const QVGenDoor& door : generator->GetDoors())
        {
            doorRooms.insert(door.mRoomA);
            doorRooms.insert(door.mRoomB);
        }
    };
    RunGame(6, 4);
    EXPECT_EQ(Count("Interior Generation: Task: XenoBuildingGenerator"), 1u) << mLog;
    EXPECT_EQ(Count("Timed out waiting for the generation context's interior agents"), 0u);
    EXPECT_EQ(Count("does not have an EntranceAgent value"), 0u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();

    // Atrium, hall, vault and the entrance; the three rooms have their cells (the entrance's lie
    // outside the generator's open cells) and at least one door each.
    EXPECT_EQ(rooms, 4u);
    EXPECT_EQ(roomsWithCells, 3u);
    EXPECT_EQ(roomIDs.size(), 3u);
    EXPECT_GE(doors, 2u);
    for (int32_t id : roomIDs)
        EXPECT_EQ(doorRooms.count(id), 1u) << "room " << id << " has no door";
}
