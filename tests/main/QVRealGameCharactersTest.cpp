// The real game's characters on the planet, from the viewer's seat out in space made the
// character by the script: it stands on the terrain and walks, the walker goes between its
// waypoints, and the character boards the shuttle, flies it up, lands it and leaves it.

#include "main/QVGameScenario.h"
#include "main/QVRealGameTest.h"
#include "main/QVScenarioSteps.h"

#include "audio/QVAudio.h"
#include "audio/QVAudioSoundGen.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// The yaw (radians) at which the entity sees the other: 0 straight ahead.
float YawTowardsCharacters(const QVEntity& inFrom, const QVEntity& inTo)
{
    const QVVector local = inFrom.GetLocalVectorTo(&inTo, QVVector(0.0f, 0.0f, 0.0f));
    return std::atan2(-local.x, local.y);
}
} // namespace

// The start scene puts the player's character and a walker on the planet Tolvar. The game
// starts out in space as the viewer here, and the script makes the character the player (as a
// game started on the planet has it, without that start's loading wait): the planet's terrain
// is made around it, its controller joins the planet's physics world (made only now, after the
// character was placed) and is held until terrain collision lies under it, and then it stands on
// the terrain. Holding the forward key (W) walks it over the ground, and it stays on it. The
// walker meanwhile goes to one waypoint and then the other and keeps facing the player.
TEST_F(QVRealGameTest, TheCharactersStandOnThePlanetWalkAndTheWalkerFacesThePlayer)
{
    constexpr int kPasses = 320;
    struct
    {
        bool switched = false;
        int settledAt = 0;
        bool heldUntilTerrain = true;
        QVPreciseVector before;
        QVPreciseVector after;
        double heightBefore = 1e9;
        double heightAfter = 1e9;
        double lowestHeight = 1e9;
        int walkedUntil = 0;
        double nearestWaypoint = 1e9;
        float waypointHeight = 0.0f;
        int waypointSwitches = 0;
        double lastTarget = 0.0;
        float walkerYawToPlayer = 10.0f;
        bool walkerInWorld = false;
        bool walkerLost = false;
    } seen;
    const auto scene = [] { return Gameplay().GetCurrentScene(); };
    gPassWork[3] = [] { ASSERT_TRUE(Gameplay().GetScript()->RunString("StartScene:PlayCharacter(true)")); };
    for (int pass = 6; pass <= kPasses; ++pass)
    {
        gPassWork[pass] = [&seen, &scene, pass] {
            QVEntity* player = FindEntity(*scene(), "QVPlayer");
            QVEntity* walker = FindEntity(*scene(), "Walker");
            ASSERT_NE(player, nullptr);
            seen.walkerLost = seen.walkerLost || !walker;
            seen.switched = scene()->GetPlayerControlledActor() == player && scene()->GetReferenceEntity() == player;
            QVWorldspaceEntity* planet = player->GetPlanet();
            QVPhysicsWorld* world = planet ? planet->GetPhysicsWorld() : nullptr;
            // Before terrain collision is listed under it, the character is not fully simulated.
            const bool terrainUnder = world && world->IsOverTerrain(world->GetEntityPosition(player));
            if (!terrainUnder && player->GetLifecycleStage() >= 7)
                seen.heldUntilTerrain = false;
            if (!seen.settledAt && ControllerInPlanetWorld(*player) && player->GetLifecycleStage() >= 7)
                seen.settledAt = pass;
            if (seen.settledAt)
                seen.lowestHeight = std::min(seen.lowestHeight, HeightAboveTerrain(*player));
            if (seen.settledAt && pass == seen.settledAt + 60)
            {
                seen.before = player->GetPlanetPosition();
                seen.heightBefore = HeightAboveTerrain(*player);
                PostLetterKey('W', kScanCodeW, true);
            }
            if (seen.settledAt && pass == seen.settledAt + 180)
            {
                PostLetterKey('W', kScanCodeW, false);
                seen.walkedUntil = pass;
            }
            if (seen.walkedUntil && pass == seen.walkedUntil + 30)
            {
                seen.after = player->GetPlanetPosition();
                seen.heightAfter = HeightAboveTerrain(*player);
            }
            // The walker's path and its look at the player.
            if (!walker)
                return;
            seen.walkerInWorld = seen.walkerInWorld || ControllerInPlanetWorld(*walker);
            for (const char* name : {"Waypoint A", "Waypoint B"})
            {
                if (QVEntity* waypoint = FindEntity(*scene(), name))
                {
                    // Along the ground: the waypoints float at the site's height over the terrain.
                    const QVVector offset = walker->GetLocalVectorTo(waypoint, QVVector(0.0f, 0.0f, 0.0f));
                    seen.nearestWaypoint = std::min(seen.nearestWaypoint, std::hypot(static_cast<double>(offset.x), static_cast<double>(offset.y)));
                    seen.waypointHeight = offset.z;
                }
            }
            const double target = walker->GetScript().GetTableValue("Target").AsDouble(0.0);
            if (seen.lastTarget != 0.0 && target != seen.lastTarget)
                ++seen.waypointSwitches;
            seen.lastTarget = target;
            if (pass == kPasses)
                seen.walkerYawToPlayer = YawTowardsCharacters(*walker, *player);
        };
    }
    RunGame(kPasses, 3);

    EXPECT_TRUE(seen.switched) << "the character is the player";
    EXPECT_EQ(Count("Player Controlled Actor: QVPlayer"), 1u);
    ASSERT_GT(seen.settledAt, 0) << "the controller joined the planet's physics world and the character reached full simulation";
    EXPECT_TRUE(seen.heldUntilTerrain) << "no full simulation before terrain collision lay under the character";
    EXPECT_GT(seen.lowestHeight, -0.6) << "never fell through the terrain";
    // The body's hull starts a quarter of its height above the feet (less its margin).
    EXPECT_LT(std::fabs(seen.heightBefore), 0.6) << "standing on the terrain";
    ASSERT_GT(seen.walkedUntil, 0);
    const QVPreciseVector step = seen.after - seen.before;
    EXPECT_GT(step.Length(), 1.0) << "walked while the forward key was held";
    EXPECT_LT(std::fabs(seen.heightAfter), 0.6) << "and stands on the terrain where it stopped";
    EXPECT_FALSE(seen.walkerLost) << "the walker stays in the scene";
    EXPECT_TRUE(seen.walkerInWorld);
    EXPECT_LT(seen.nearestWaypoint, 2.0) << "the walker came to its waypoints (last one " << seen.waypointHeight << " m above it)";
    EXPECT_GE(seen.waypointSwitches, 2) << "and went to and fro between them";
    EXPECT_LT(std::fabs(seen.walkerYawToPlayer), 0.35f) << "facing the player";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The start scene parks a shuttle on the planet beside the player's character. Once the
// character is the player (made so by the script, from the viewer's start) and stands on the
// terrain, the vehicle key (F) boards the ship: the
// ship becomes the player-controlled and camera actor and flies on its body; the jump key lifts
// it, the crouch key brings it down until it lands on the terrain. F again leaves the ship: the
// character is the player once more and stands on the terrain beside the parked ship.
TEST_F(QVRealGameTest, TheCharacterBoardsTheShuttleFliesItUpLandsItAndLeavesIt)
{
    constexpr int kPasses = 900;
    struct
    {
        bool boarded = false;
        bool shipDriven = false;
        bool cameraOnShip = false;
        double groundHeight = 1e9;
        double highest = -1e9;
        double landedHeight = 1e9;
        bool landedStill = false;
        bool leftShip = false;
        bool shipParked = false;
        double besideDistance = 1e9;
        double characterHeight = 1e9;
        float shipDistanceAtStart = 1e9f;
        bool boardChime = false;
        bool leaveChime = false;
        QVBodyPartsDrawn aboard;
    } seen;
    QVEntity* player = nullptr;
    QVVehicleActor* ship = nullptr;
    // The ship's chime: the synthesiser plays the notes handed with the play, from no file.
    const auto chiming = [] {
        const QVAudio* audio = GameAudio();
        for (int32_t i = 0; audio && i < audio->GetPlayingSoundCount(); ++i)
        {
            const QVPlayingSound& sound = audio->GetPlayingSound(i);
            if (sound.mName == QVEnum("ShipChime") && dynamic_cast<const QVAudioSoundGen*>(sound.mpSound.Get()))
                return true;
        }
        return false;
    };
    const auto scene = [] { return Gameplay().GetCurrentScene(); };
    QVGameScenario trip;
    trip.Step("ToCharacter", QVPlayerIs(player));
    // Standing on the terrain, with the ship's resting body about it.
    trip.Step("Settling", QVStandsOnThePlanet(player, 60, false, [&] {
                  seen.shipDistanceAtStart = player->GetLocalDistanceTo(*ship);
                  PostLetterKey('F', kScanCodeF, true);
              }));
    trip.Step("Boarding", [&](QVGameScenario::Pass& inPass) {
        seen.boardChime = seen.boardChime || chiming();
        if (inPass.At() == 2)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() == 10)
        {
            seen.boarded = scene()->GetPlayerControlledActor() == ship;
            seen.cameraOnShip = scene()->GetPlayerCameraActor() == ship;
            seen.shipDriven = ship->IsPhysicsDriven();
            seen.aboard = BodyPartsDrawn(*player);
            seen.groundHeight = HeightAboveTerrain(*ship);
            PostKey(kVirtualKeySpace, kScanCodeSpace, true);
            inPass.Done();
        }
    });
    trip.Step("Climbing", [&](QVGameScenario::Pass& inPass) {
        seen.highest = std::max(seen.highest, HeightAboveTerrain(*ship));
        if (seen.highest > seen.groundHeight + 5.0 || inPass.At() >= 300)
        {
            PostKey(kVirtualKeySpace, kScanCodeSpace, false);
            PostKey(kVirtualKeyControl, kScanCodeControl, true);
            inPass.Done();
        }
    });
    // Landed once the ship stops sinking for a while.
    trip.Step("Descending", QVComesToRest(ship, 20, 400, [&](double inHeight, bool inStill) {
                  seen.landedHeight = inHeight;
                  seen.landedStill = inStill;
                  PostKey(kVirtualKeyControl, kScanCodeControl, false);
                  PostLetterKey('F', kScanCodeF, true);
              }));
    trip.Step("Leaving", [&](QVGameScenario::Pass& inPass) {
        seen.leaveChime = seen.leaveChime || chiming();
        if (inPass.At() == 2)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() == 10)
        {
            seen.leftShip = scene()->GetPlayerControlledActor() == player && scene()->GetPlayerCameraActor() == player;
            seen.shipParked = ship->IsPhysicsPassive();
            inPass.Done();
        }
    });
    trip.Step("Standing", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 90)
        {
            const QVVector offset = ship->GetLocalVectorTo(player, QVVector(0.0f, 0.0f, 0.0f));
            seen.besideDistance = std::hypot(static_cast<double>(offset.x), static_cast<double>(offset.y));
            seen.characterHeight = HeightAboveTerrain(*player);
            inPass.Done();
        }
    });
    gPassWork[3] = [] { ASSERT_TRUE(Gameplay().GetScript()->RunString("StartScene:PlayCharacter(true)")); };
    EveryPass(6, kPasses, [&](int pass) {
        player = FindEntity(*scene(), "QVPlayer");
        QVEntity* lander = FindEntity(*scene(), "Lander");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(lander, nullptr);
        ship = lander->AsVehicleActor();
        ASSERT_NE(ship, nullptr);
        trip.Run(pass);
    });
    RunGame(kPasses, 3);

    ASSERT_TRUE(trip.IsDone()) << trip.Report() << "\n" << mLog;
    EXPECT_LT(seen.shipDistanceAtStart, 10.0f) << "the ship waits next to the character";
    EXPECT_TRUE(seen.boarded) << "the vehicle key put the player into the ship";
    EXPECT_TRUE(seen.cameraOnShip);
    EXPECT_TRUE(seen.shipDriven) << "the ship flies on its body";
    // Seen from the ship's camera, the character is not left standing where it stepped in.
    EXPECT_GE(seen.aboard.parts, 3u);
    EXPECT_EQ(seen.aboard.drawn, 0u) << "the character aboard is not drawn";
    EXPECT_GT(seen.highest, seen.groundHeight + 5.0) << "the jump key lifted the ship";
    EXPECT_TRUE(seen.landedStill) << "the crouch key brought it down until it stopped";
    // Parked, the ship's origin was put on the terrain; flying, its hull (half its height below
    // the origin) rests on it.
    EXPECT_LT(seen.landedHeight, seen.groundHeight + 1.5) << "on the terrain";
    EXPECT_GT(seen.landedHeight, -1.0) << "and not through it";
    EXPECT_TRUE(seen.boardChime) << "boarding, the ship chimes (synthesised notes)";
    EXPECT_TRUE(seen.leaveChime) << "and again as the character leaves";
    EXPECT_TRUE(seen.leftShip) << "the vehicle key in the ship made the character the player again";
    EXPECT_TRUE(seen.shipParked) << "the ship left behind rests on its parked body";
    EXPECT_GT(seen.besideDistance, 2.0) << "the character is put down beside the ship, not inside it";
    EXPECT_LT(seen.besideDistance, 6.0);
    EXPECT_LT(std::fabs(seen.characterHeight), 0.6) << "standing on the terrain";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
