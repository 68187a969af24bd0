// The player's character stands on every room cell of the planet's xeno building and walks out
// again (QVRoomWalk): on each cell it stays on the floor, in the room the interior's map gives the
// cell, and every wall drawn around the cell holds it. Then, from inside the entrance room, it
// walks out through the doorway by the keys and stands on the planet's ground again. The
// building's processed map once placed its rooms cells away from their floors and walls: walking
// north through the second room, the character fell through the floor into the planet.
// The moon's building is walked the same way at the end of the moon play-through
// (QVMoonPlayThroughTest), which is there already.
// In the same run, a character that has left every floor is put back where it can stand: out on
// the planet, found 3 m under the terrain, it is put back on it; inside the building, found 3 m
// under the entrance room's floor, it is put back where it last stood in a room. Either way its
// fall is stopped. Before, the script's check moved the entity but not its body, whose next
// read-back carried it on down: inside, the character fell on through the planet.

#include "main/QVFixedClockGameTest.h"
#include "main/QVRealGameInteriors.h"
#include "main/QVRoomWalk.h"

#include "entities/entity/QVEntity.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int kInteriorRoomsWalkPassLimit = 6000;

using QVInteriorRoomsWalkGameTest = QVFixedClockGameTest;
} // namespace

TEST_F(QVInteriorRoomsWalkGameTest, TheCharacterStandsOnEveryRoomOfTheBuildingAndWalksOut)
{
    // After the walk: under the terrain outside, then in through the doorway and under the floor.
    enum class Phase
    {
        Walking,
        UnderTheTerrain,
        BackIn,
        UnderTheFloor,
        Done
    };
    constexpr int kPutBackPasses = 30;
    std::unique_ptr<QVRoomWalk> walk;
    Phase phase = Phase::Walking;
    int phaseAt = 0;
    double heightAfterTerrain = -1e9, speedAfterTerrain = 1e9;
    bool insideAfterFloor = false, inRoomAfterFloor = false;
    double floorZAfterFloor = -1e9, speedAfterFloor = 1e9;
    QVPreciseVector last;
    EveryPass(5, kInteriorRoomsWalkPassLimit, [&](int inPass) {
        QVScene* scene = Gameplay().GetCurrentScene();
        QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
        QVInteriorEntity* interior = FindReadyInterior();
        if (phase == Phase::Done || !player || !interior)
            return;
        QVEntity* planet = player->GetCurrentPlanet();
        const QVPreciseVector at = player->GetPlanetPosition();
        // Metres a second along the last pass (1/60 s on the test clock).
        const double speed = (at - last).Length() * 60.0;
        last = at;
        const int passes = inPass - phaseAt;
        switch (phase)
        {
        case Phase::Walking:
            if (!walk)
                walk = std::make_unique<QVRoomWalk>(*interior, *player);
            if (!walk->Pass())
                return;
            phase = Phase::UnderTheTerrain;
            phaseAt = inPass;
            player->SetPlanetPosition(at - at.Unit() * 3.0);
            return;
        case Phase::UnderTheTerrain:
            if (passes < kPutBackPasses)
                return;
            heightAfterTerrain = HeightAboveTerrain(*player);
            speedAfterTerrain = speed;
            phase = Phase::BackIn;
            phaseAt = inPass;
            if (planet)
                player->PutBackAt(planet->GetTransformTo(interior).TransformPrecise(QVPreciseVector(0.0, 1.0, 0.05)));
            return;
        case Phase::BackIn:
            // Two cells into the entrance room, standing in it.
            if (passes == 10 && planet)
                player->PutBackAt(planet->GetTransformTo(interior).TransformPrecise(QVPreciseVector(0.0, 3.0, 0.05)));
            if (passes < 30 || player->GetCurrentRoom() == nullptr)
                return;
            phase = Phase::UnderTheFloor;
            phaseAt = inPass;
            if (planet)
                player->SetPlanetPosition(planet->GetTransformTo(interior).TransformPrecise(QVPreciseVector(0.0, 3.0, -3.0)));
            return;
        case Phase::UnderTheFloor:
            if (passes < kPutBackPasses)
                return;
            insideAfterFloor = player->GetCurrentInterior() == interior;
            inRoomAfterFloor = player->GetCurrentRoom() != nullptr;
            floorZAfterFloor = InInterior(*interior, *player).z;
            speedAfterFloor = speed;
            phase = Phase::Done;
            EndAfterPass(inPass + 1);
            return;
        case Phase::Done: return;
        }
    });
    RunGame(kInteriorRoomsWalkPassLimit, 4);

    ASSERT_TRUE(walk) << "the building's interior was never ready";
    EXPECT_TRUE(walk->GetFaults().empty()) << walk->Describe();
    EXPECT_GT(walk->CellCount(), 10) << "the building has rooms to walk";
    EXPECT_EQ(walk->CellsStoodOn(), walk->CellCount());
    EXPECT_GT(walk->WallsMet(), 0);
    EXPECT_TRUE(walk->IsOut());
    EXPECT_NEAR(walk->GetOutHeight(), 0.0, 0.6) << "out on the planet's ground";
    ASSERT_EQ(phase, Phase::Done);
    // The character's origin stands up to half a metre under the surface it stands on.
    EXPECT_NEAR(heightAfterTerrain, 0.0, 0.6) << "put back on the terrain";
    EXPECT_LT(speedAfterTerrain, 0.5) << "and standing there";
    EXPECT_TRUE(insideAfterFloor) << "put back in the building";
    EXPECT_TRUE(inRoomAfterFloor);
    EXPECT_NEAR(floorZAfterFloor, -0.2, 0.4) << "on the floor it last stood on";
    EXPECT_LT(speedAfterFloor, 0.5) << "and standing there";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
