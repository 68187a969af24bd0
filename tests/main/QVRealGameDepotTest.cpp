// The depot east of the start: its interior is read from the interior grid file Depot.qvi, with
// the xeno buildings' entrance room merged at its doorway. Its store room is L-shaped, so the
// construction covers the inner corner of the room's walls with a cap. The character, put before
// the depot's doorway, walks in by the keys through the entrance room and the store room's door,
// then along the room and round its corner into its arm, where it stands on the room's floor.

#include "main/QVFixedClockGameTest.h"
#include "main/QVInteriorSteering.h"
#include "main/QVRealGameInteriors.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kDepotPassLimit = 4000;
// Passes the character stands still on each stop before it is looked at (a third of a second
// falls 55 cm: a character with no floor under it is far below by then).
constexpr int kStandPasses = 30;

using QVDepotGameTest = QVFixedClockGameTest;

// The store room: the map's one room that is not the merged entrance room.
const QVInteriorRoom* FindStoreRoom(const QVInteriorMap& inMap)
{
    const QVInteriorRoom* store = nullptr;
    for (const QVInteriorRoom& room : inMap.GetRooms())
        if (!room.mIsEntrance)
            store = store ? nullptr : &room;
    return store;
}

// The character's place on the interior's floor plan, and its room, as text for a failure.
std::string Where(const QVInteriorEntity& inInterior, QVEntity& ioCharacter)
{
    const QVVector at = InInterior(inInterior, ioCharacter);
    const QVEntity* room = ioCharacter.GetCurrentRoom();
    char text[160];
    std::snprintf(text, sizeof(text), "at (%.2f, %.2f, %.2f) in the interior's frame, room %u, %s", at.x, at.y,
                  at.z, room ? room->GetSeed() : 0u,
                  ioCharacter.GetCurrentInterior() == &inInterior ? "inside" : "outside");
    return text;
}
} // namespace

TEST_F(QVDepotGameTest, ThePlayerWalksIntoTheGridFilesLShapedRoomWhoseInnerCornerHasACap)
{
    struct
    {
        bool fromGridFile = false;
        int rooms = 0;
        int storeCells = 0;
        int storeOutline = 0;
        std::string storeTileset;
        bool storeDoor = false;
        bool crate = false;
        int placedAt = 0;
        int standingAt = 0;
        bool inStoreRoom = false;
        bool inInteriorWorld = false;
        double floorHeight = 1e9;
        int capsDrawn = -1;
        std::string where;
    } seen;
    // The stops of the walk in the interior's frame (metres; the doorway's middle at the origin,
    // north along +y): three cells before the doorway, then through the entrance room and the
    // store room's door (both on the line half a cell west of the doorway's middle) to the room's
    // middle row, west along it and north into the arm, past the inner corner at (-2, 8).
    const std::vector<QVVector> stops = {QVVector(-4.0f, 6.0f, 0.0f), QVVector(-4.0f, 9.0f, 0.0f)};
    QVInteriorSteering steering;
    size_t stop = 0;
    int stillSince = 0;
    int readySince = 0;
    uint32_t storeSeed = 0;
    EveryPass(5, kDepotPassLimit, [&](int inPass) {
        if (seen.standingAt)
            return;
        QVScene* scene = Gameplay().GetCurrentScene();
        QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
        QVInteriorEntity* interior = FindReadyInterior("Depot");
        QVEntity* planet = player ? player->GetCurrentPlanet() : nullptr;
        if (!player || !interior || !planet)
            return;
        const QVInteriorMap& map = *interior->GetProcessedMap();
        // The depot settles on the ground as the terrain's heights arrive round it; the
        // character is put there once it has stood ready for a while.
        if (!readySince)
            readySince = inPass;
        if (!seen.placedAt && inPass < readySince + kStandPasses)
            return;
        if (!seen.placedAt)
        {
            // What the grid file made: its cells of 2 x 2 x 3 m, its room with the file's
            // tileset, the door drawn on the room's south edge and the crate of its entity
            // block; the entrance room merged beside it.
            const QVInteriorMap* source = interior->GetSourceMap();
            seen.fromGridFile = source && !source->IsGenerated() && source->GetGridCellWidth() == 2 &&
                                source->GetGridCellHeight() == 3;
            seen.rooms = map.GetRooms().GetCount();
            if (const QVInteriorRoom* store = FindStoreRoom(map))
            {
                storeSeed = static_cast<uint32_t>(store->mSeed);
                seen.storeCells = store->mCoords.GetCount();
                seen.storeOutline = store->mOutlineWalls.GetCount();
                seen.storeTileset = store->mDefaultTileset.GetString().c_str();
                if (!store->mTileset.empty())
                    seen.storeTileset = store->mTileset.begin()->second.GetString().c_str();
            }
            const QVGridCoord3D& origin = map.GetOriginCoord();
            for (const QVInteriorDoor& door : map.GetDoors())
                seen.storeDoor = seen.storeDoor || (door.mType == QVEnum("Door") && door.mCoordX == origin.x - 1 &&
                                                    door.mCoordY == origin.y + 2 && !door.mIsEntrance);
            for (const QVInteriorObject& object : map.GetObjects())
                seen.crate = seen.crate || object.mInfo.mType == QVEnum("Crate");
            // Put before the doorway, a little above the ground.
            const QVVector before = QVInteriorSteering::PointOnEntranceWay(map, -3.0f) + QVVector(0.0f, 0.0f, 0.3f);
            player->PutBackAt(planet->GetTransformTo(interior).TransformPrecise(QVPreciseVector(before)));
            seen.placedAt = inPass;
            return;
        }
        if (inPass < seen.placedAt + kStandPasses)
            return;
        const QVVector target = stop == 0 ? QVInteriorSteering::PointOnEntranceWay(map, 3.0f) : stops[stop - 1];
        if (stop <= stops.size())
        {
            const double left = steering.Toward(*player, *interior, target);
            seen.where = "stop " + std::to_string(stop) + ": " + std::to_string(left) + " m to go, " + Where(*interior, *player);
            if (player->GetCurrentInterior() == interior && left < 0.5)
            {
                ++stop;
                if (stop > stops.size())
                {
                    steering.Release();
                    stillSince = inPass;
                }
            }
            return;
        }
        if (inPass < stillSince + kStandPasses)
            return;
        // Standing in the arm: in the store room, held by the interior's physics world on the
        // floor (its walking surface at the interior's z = 0; a character stands with its origin
        // up to half a metre under it).
        seen.standingAt = inPass;
        seen.where = Where(*interior, *player);
        QVEntity* room = player->GetCurrentRoom();
        seen.inStoreRoom = room && room->GetSeed() == storeSeed;
        seen.inInteriorWorld = player->GetPhysicsWorld() == interior->GetPhysicsWorld();
        seen.floorHeight = InInterior(*interior, *player).z;
        // The room's drawn geometry: a child per cell, then the caps of its walls.
        const QVObject* drawn = room ? room->GetObject3D() : nullptr;
        const int32_t children = drawn ? drawn->GetChildCount() : 0;
        if (children > 0)
            seen.capsDrawn = drawn->GetChild(children - 1)->GetChildCount();
        EndAfterPass(inPass + 2);
    });
    RunGame(kDepotPassLimit, 4);

    EXPECT_TRUE(seen.fromGridFile) << "the depot's interior comes from its grid file";
    EXPECT_EQ(seen.rooms, 2) << "the store room and the entrance room";
    // The room of the grid: a row of 6 x 2 cells and an arm of 2 cells north of its west end.
    EXPECT_EQ(seen.storeCells, 14);
    EXPECT_EQ(seen.storeOutline, 18) << "the L's outline walls, one per cell edge";
    EXPECT_EQ(seen.storeTileset, "Engineering");
    EXPECT_TRUE(seen.storeDoor) << "the grid's door leads from the entrance room into the store room";
    EXPECT_TRUE(seen.crate) << "the grid's entity block places its crate";
    ASSERT_GT(seen.standingAt, 0) << "the character never got round the corner; last " << seen.where;
    EXPECT_TRUE(seen.inStoreRoom) << seen.where;
    EXPECT_TRUE(seen.inInteriorWorld) << "the interior's physics world holds the character";
    EXPECT_GT(seen.floorHeight, -0.5) << seen.where;
    EXPECT_LT(seen.floorHeight, 0.5) << seen.where;
    EXPECT_GT(seen.capsDrawn, 0) << "the room's inner corner is covered by a cap";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
