// The player's character stands on every room cell of the planet's xeno building and walks out
// again (QVRoomWalk): on each cell it stays on the floor, in the room the interior's map gives the
// cell, and every wall drawn around the cell holds it. Then, from inside the entrance room, it
// walks out through the doorway by the keys and stands on the planet's ground again. The
// building's processed map once placed its rooms cells away from their floors and walls: walking
// north through the second room, the character fell through the floor into the planet.
// The moon's building is walked the same way at the end of the moon play-through
// (QVMoonPlayThroughTest), which is there already.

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
constexpr int kPassLimit = 6000;

using QVInteriorRoomsWalkGameTest = QVFixedClockGameTest;
} // namespace

TEST_F(QVInteriorRoomsWalkGameTest, TheCharacterStandsOnEveryRoomOfTheBuildingAndWalksOut)
{
    std::unique_ptr<QVRoomWalk> walk;
    bool walked = false;
    EveryPass(5, kPassLimit, [&](int inPass) {
        QVScene* scene = Gameplay().GetCurrentScene();
        QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
        QVInteriorEntity* interior = FindReadyInterior();
        if (walked || !player || !interior)
            return;
        if (!walk)
            walk = std::make_unique<QVRoomWalk>(*interior, *player);
        walked = walk->Pass();
        if (walked)
            EndAfterPass(inPass + 1);
    });
    RunGame(kPassLimit, 4);

    ASSERT_TRUE(walk) << "the building's interior was never ready";
    EXPECT_TRUE(walked) << "the walk through the rooms did not end";
    EXPECT_TRUE(walk->GetFaults().empty()) << walk->Describe();
    EXPECT_GT(walk->CellCount(), 10) << "the building has rooms to walk";
    EXPECT_EQ(walk->CellsStoodOn(), walk->CellCount());
    EXPECT_GT(walk->WallsMet(), 0);
    EXPECT_TRUE(walk->IsOut());
    EXPECT_NEAR(walk->GetOutHeight(), 0.0, 0.6) << "out on the planet's ground";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
