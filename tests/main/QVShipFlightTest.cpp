// The player's ship in the real game: the character boards the planet's shuttle, flies it to
// the moon through the keys alone (QVShuttleFlight: a steering loop presses the turn and pitch
// keys each pass from the ship's own view of where it wants to go, the boost held), lands it on
// the moon and leaves it there. The moon's xeno building then rises ahead of the character, and its interior
// comes from its own seed; a game saved there loads with the same building and interior.
//
// The main thread runs on a fixed test clock that moves kPassSeconds each pass, so every pass
// is a few of the physics world's fixed steps and the trip's game time does not depend on how
// fast the machine draws; the window is small and the frame rate unlimited.

#include "common/QVTestSupport.h"
#include "main/QVGameTestFiles.h"
#include "main/QVGameScenario.h"
#include "main/QVInteriorSteering.h"
#include "main/QVRealGameFixture.h"
#include "main/QVScenarioSteps.h"
#include "main/QVShuttleFlight.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "game/QVGameplayContext.h"
#include "game/planet/QVPlanetEntity.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "platform/os/QVOSClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Game seconds per pass of the frame loop: three fixed physics steps.
constexpr double kPassSeconds = 0.05;

// The interior the entity owns; null before its map came.
QVInteriorEntity* OwnedInteriorShipFlight(const QVEntity* inOwner)
{
    QVEntity* interior = inOwner ? inOwner->GetInteriorEntity() : nullptr;
    QVInteriorEntity* owned = interior ? interior->AsInteriorEntity() : nullptr;
    return owned && owned->GetProcessedMap() ? owned : nullptr;
}

// How many entities of the scene carry the name.
size_t CountNamed(const QVScene& inScene, const char* inName)
{
    size_t count = 0;
    for (QVEntity* entity : inScene.GetAllEntities())
        count += entity->GetName() == QVString(inName) ? 1 : 0;
    return count;
}

// The identifier of the moon's building the start scene keeps (0 without one).
uint32_t KeptMoonBuildingID()
{
    QVScript& script = *Gameplay().GetScript();
    script.RunString("gTestKeptMoonBuilding = StartScene.MoonBuilding and StartScene.MoonBuilding.Engine and "
                     "StartScene.MoonBuilding.Engine:GetID() or 0");
    return static_cast<uint32_t>(script.GetGlobal("gTestKeptMoonBuilding").AsDouble(0.0));
}

class QVShipFlightTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        UseSmallWindow(160, 90);
        UseTestClock(static_cast<int64_t>(static_cast<double>(QVOSGetPerformanceFrequency()) * kPassSeconds));
    }
};
} // namespace

TEST_F(QVShipFlightTest, TheCharacterFliesTheShuttleToTheMoonLandsAndLeavesItThere)
{
    constexpr int kPasses = 3200;
    struct
    {
        bool characterOnMoon = false;
        double besideDistance = 1e9;
        double characterHeight = 1e9;
        // The moon's building and its interior.
        uint32_t buildingID = 0;
        uint32_t interiorID = 0;
        bool buildingOnMoon = false;
        double buildingHeight = 1e9;
        double buildingAhead = 0.0;
        float buildingUpright = 0.0f;
        bool interiorAttached = false;
        bool interiorInWorld = false;
        size_t interiorRooms = 0;
        QVEnum interiorBounds;
        QVEnum interiorEntrance;
        bool planetInteriorThere = false;
        std::vector<uint32_t> planetCells;
        bool doorwayFacesCharacter = false;
        bool otherLayout = false;
        int32_t mapRooms = -1;
        bool keptByScene = false;
        // After the load on the moon.
        bool loadedBuilding = false;
        bool loadedKeptByScene = false;
        bool loadedOnMoon = false;
        double loadedMoved = 1e9;
        bool loadedInterior = false;
        int32_t loadedMapRooms = -1;
        size_t moonBuildings = 0;
        QVPreciseVector buildingAt;
        std::ostringstream trace;
    } seen;
    // The trip, flown through the keys; it finds the character, the ship and the planets anew at
    // every pass.
    QVShuttleFlight trip(kPassSeconds);
    const auto scene = [] { return Gameplay().GetCurrentScene(); };
    QVEntity* character = nullptr;
    QVGameScenario flight;
    flight.Step("ToCharacter", QVPlayerIs(character));
    // The start's loading wait is over: the game goes on, and the key acts.
    flight.Step("Settling", QVStandsOnThePlanet(character, 20, true, [] {}));
    QVInteriorSteering steering;
    trip.AddBoarding(flight, steering);
    trip.AddTrip(flight);
    flight.Step("Standing", [&](QVGameScenario::Pass& inPass) {
        QVEntity* player = trip.GetCharacter();
        if (inPass.At() == 1 || inPass.At() == 10 || inPass.At() == 40)
        {
            const QVEntity* current = player->GetCurrentPlanet();
            seen.trace << "pass " << inPass.Number() << " character over " << (current ? current->GetName().c_str() : "none")
                       << " parent " << (player->GetParent() ? player->GetParent()->GetName().c_str() : "none")
                       << " height " << HeightAboveTerrain(*player) << " from the moon's centre "
                       << (player->GetScenePosition() - trip.GetMoon()->GetScenePosition()).Length() << " from the ship "
                       << (player->GetScenePosition() - trip.GetShip()->GetScenePosition()).Length() << "\n";
        }
        if (inPass.At() == 40)
        {
            seen.characterOnMoon = player->GetCurrentPlanet() == trip.GetMoon();
            const QVVector offset = trip.GetShip()->GetLocalVectorTo(player, QVVector(0.0f, 0.0f, 0.0f));
            seen.besideDistance = std::hypot(static_cast<double>(offset.x), static_cast<double>(offset.y));
            seen.characterHeight = HeightAboveTerrain(*player);
            inPass.Done();
        }
    });
    // Ahead of the character the moon's building rises on flattened ground, and asks for its
    // interior as it comes near: the generation context, working on the moon now, lays it out
    // from the moon building's own seed and it hangs at the hull's doorway.
    flight.Step("MoonBuilding", [&](QVGameScenario::Pass& inPass) {
        QVEntity* building = FindEntity(*scene(), "XenoMoonBuilding");
        QVInteriorEntity* interior = OwnedInteriorShipFlight(building);
        if (!interior || !Gameplay().IsGenerationComplete() || HeightAboveTerrain(*building) > 0.05 || inPass.At() < 60)
            return;
        seen.buildingID = building->GetID().GetValue();
        seen.interiorID = interior->GetID().GetValue();
        seen.buildingOnMoon = building->GetCurrentPlanet() == trip.GetMoon() && building->GetParent() == trip.GetMoon();
        seen.buildingHeight = HeightAboveTerrain(*building);
        seen.buildingAt = building->GetPlanetPosition();
        const QVPreciseVector offset = seen.buildingAt - trip.GetCharacter()->GetPlanetPosition();
        seen.buildingAhead = offset.Length();
        const QVPreciseVector radial = seen.buildingAt.Unit();
        const QVVector up = trip.GetMoon()->GetTransformTo(building).GetUp();
        seen.buildingUpright = static_cast<float>(up.x * radial.x + up.y * radial.y + up.z * radial.z);
        seen.interiorAttached = interior->GetOwner() == building && interior->GetParent() == building;
        seen.interiorInWorld = interior->GetPhysicsWorld() != nullptr;
        seen.interiorRooms = interior->GetRoomIDs().size();
        const QVInteriorMap& map = *interior->GetProcessedMap();
        seen.mapRooms = map.GetRooms().GetCount();
        seen.interiorBounds = map.GetBoundsPath();
        seen.interiorEntrance = map.GetEntrancePath();
        // Another layout than the planet building's, laid out from the content's other seed.
        const std::vector<uint32_t> cells(map.GetCellGrid().GetElements().begin(), map.GetCellGrid().GetElements().end());
        seen.otherLayout = cells != seen.planetCells;
        // The doorway is in the hull's south wall, at its origin: the character stands south of it.
        const QVVector toCharacter = building->GetLocalVectorTo(trip.GetCharacter(), QVVector(0.0f, 0.0f, 0.0f));
        seen.doorwayFacesCharacter = toCharacter.y < -50.0f && std::fabs(toCharacter.x) < 10.0f;
        seen.keptByScene = KeptMoonBuildingID() == seen.buildingID;
        inPass.Done();
    }, 900);
    flight.Step("SavingOnTheMoon", [&](QVGameScenario::Pass& inPass) {
        ASSERT_TRUE(Gameplay().GetScript()->RunString("System.SaveGame('Moon.sav')"));
        inPass.Done();
    });
    flight.Step("LoadingOnTheMoon", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() < 5 || !std::filesystem::exists(mFolder.GetPath() / "UserData" / "Moon.sav"))
            return;
        ASSERT_TRUE(Gameplay().GetScript()->RunString("System.LoadGame('Moon.sav')"));
        inPass.Done();
    }, 200);
    // The loaded game has the saved building with its interior and places no second one, though
    // the character stands on the moon again.
    flight.Step("LoadedOnTheMoon", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() < 60 || !Gameplay().IsGenerationComplete())
            return;
        QVEntity* building = Gameplay().FindEntity(QVID(seen.buildingID));
        seen.loadedBuilding = building && building->GetName() == QVString("XenoMoonBuilding");
        seen.loadedKeptByScene = KeptMoonBuildingID() == seen.buildingID;
        seen.moonBuildings = CountNamed(*scene(), "XenoMoonBuilding");
        if (building)
        {
            seen.loadedOnMoon = building->GetCurrentPlanet() == trip.GetMoon();
            seen.loadedMoved = (building->GetPlanetPosition() - seen.buildingAt).Length();
            const QVInteriorEntity* interior = OwnedInteriorShipFlight(building);
            seen.loadedInterior = interior && interior->GetID().GetValue() == seen.interiorID;
            seen.loadedMapRooms = interior ? interior->GetProcessedMap()->GetRooms().GetCount() : -1;
        }
        inPass.Done();
        EndAfterPass(inPass.Number());
    }, 900);
    flight.SetStateReader([&] { return trip.DescribeShip(); });
    EveryPass(1, kPasses, [&](int pass) {
        ASSERT_TRUE(trip.Observe());
        character = trip.GetCharacter();
        if (pass % 50 == 0)
            seen.trace << "pass " << pass << " step " << flight.GetStepName() << " " << trip.DescribeShip() << "\n";
        // The planet building's interior, while it is there (it is generated near the start).
        if (!seen.planetInteriorThere)
        {
            if (const QVInteriorEntity* planetInterior = OwnedInteriorShipFlight(FindEntity(*scene(), "XenoBuilding")))
            {
                const QVInteriorMap& map = *planetInterior->GetProcessedMap();
                seen.planetCells.assign(map.GetCellGrid().GetElements().begin(), map.GetCellGrid().GetElements().end());
                seen.planetInteriorThere = true;
            }
        }
        flight.Run(pass);
    });
    RunGame(kPasses, 3);

    ASSERT_TRUE(flight.IsDone()) << flight.Report() << "\n" << seen.trace.str() << mLog;
    const QVShuttleFlight::Seen& flown = trip.GetSeen();
    EXPECT_TRUE(flown.boarded);
    EXPECT_TRUE(flown.reachedMoon);
    EXPECT_GT(flown.topSpeed, 50000.0) << "the boost reached cruise speed";
    EXPECT_EQ(flown.bodyOutOfWorld, 0);
    EXPECT_TRUE(flown.worldOnMoon);
    EXPECT_LT(flown.cameraDistance, 20.0) << "the camera follows the ship to the moon";
    // The moon may stand low behind the planet's horizon, so the way is up to 2,200 km.
    EXPECT_LT(flown.arrivedAfter, 60.0) << "the boost crosses to the moon's worldspace";
    EXPECT_LT(flown.flightSeconds, 90.0) << "from take-off to touch-down in about a minute";
    EXPECT_TRUE(flown.landedStill) << "the ship came to rest on the moon's terrain";
    EXPECT_GT(flown.landedHeight, -1.0) << "and not through it";
    EXPECT_LT(flown.landedHeight, 2.0);
    EXPECT_LT(flown.landedTilt, 0.05f) << "level on its belly: the wings level themselves after the turns";
    EXPECT_TRUE(flown.leftShip);
    EXPECT_TRUE(seen.characterOnMoon) << "the character left the ship on the moon\n" << seen.trace.str();
    // Put down 4 m to the right of the ship's axis; the hull reaches 1.2 m to each side, and on a
    // slope the character may slide a little toward it.
    EXPECT_GT(seen.besideDistance, 1.5) << "beside the ship, not inside it";
    EXPECT_LT(seen.besideDistance, 6.0);
    EXPECT_LT(std::fabs(seen.characterHeight), 0.6) << "standing on the moon's terrain";
    // The moon's building.
    EXPECT_TRUE(seen.buildingOnMoon);
    EXPECT_LT(std::fabs(seen.buildingHeight), 0.05) << "standing on the moon's ground";
    EXPECT_NEAR(seen.buildingAhead, 60.0, 3.0) << "ahead of the character, in sight";
    EXPECT_GT(seen.buildingUpright, 0.99f) << "upright on the moon";
    EXPECT_TRUE(seen.doorwayFacesCharacter);
    EXPECT_TRUE(seen.interiorAttached) << "the interior hangs under the building";
    EXPECT_TRUE(seen.interiorInWorld) << "with its own physics world";
    EXPECT_GT(seen.mapRooms, 1);
    EXPECT_GT(seen.interiorRooms, 1u) << "room entities made from the map";
    EXPECT_EQ(seen.interiorBounds, QVEnum("XenoBuildingHull"));
    EXPECT_EQ(seen.interiorEntrance, QVEnum("XenoEntrance.qvi"));
    EXPECT_EQ(Count("Interior Generation: Seed: 53017"), 1u) << "its own seed, asked for once, the load included";
    ASSERT_TRUE(seen.planetInteriorThere) << "the planet building's interior, to compare with";
    EXPECT_TRUE(seen.otherLayout) << "a layout of its own, not the planet building's";
    EXPECT_TRUE(seen.keptByScene);
    // After the load.
    EXPECT_TRUE(seen.loadedBuilding);
    EXPECT_TRUE(seen.loadedKeptByScene) << "the scene finds its building again";
    EXPECT_EQ(seen.moonBuildings, 1u) << "and places no second one";
    EXPECT_TRUE(seen.loadedOnMoon);
    EXPECT_LT(seen.loadedMoved, 0.1);
    EXPECT_TRUE(seen.loadedInterior) << "the interior is back under its identifier";
    EXPECT_EQ(seen.loadedMapRooms, seen.mapRooms);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// A game saved while the player flies the ship loads with the player still in it: the ship is
// the player-controlled and camera actor and flies on its body, the character waits without
// physics, and once the ship is brought down onto the ground the vehicle key leaves it as before,
// the character standing beside it.
TEST_F(QVShipFlightTest, AGameSavedInTheShipLoadsInTheShip)
{
    constexpr int kPasses = 900;
    struct
    {
        uint32_t shipID = 0;
        uint32_t playerID = 0;
        double savedHeight = 0.0;
        QVPreciseVector savedPosition;
        bool shipIsPlayer = false;
        bool shipHasCamera = false;
        bool shipDriven = false;
        bool characterWithoutPhysics = false;
        double loadedDistance = 1e9;
        bool leftShip = false;
        bool shipParked = false;
        double besideDistance = 1e9;
        double characterHeight = 1e9;
    } seen;
    QVEntity* player = nullptr;
    QVVehicleActor* ship = nullptr;
    const auto scene = [] { return Gameplay().GetCurrentScene(); };
    QVGameScenario trip;
    trip.Step("ToCharacter", QVPlayerIs(player));
    trip.Step("Settling", QVStandsOnThePlanet(player, 20, true, [] { PostLetterKey('F', kScanCodeF, true); }));
    trip.Step("Boarding", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 2)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() == 6)
        {
            PostKey(kVirtualKeySpace, kScanCodeSpace, true);
            inPass.Done();
        }
    });
    trip.Step("Climbing", [&](QVGameScenario::Pass& inPass) {
        if (HeightAboveTerrain(*ship) > 5.0 || inPass.At() >= 100)
        {
            PostKey(kVirtualKeySpace, kScanCodeSpace, false);
            inPass.Done();
        }
    });
    trip.Step("Saving", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 4)
        {
            seen.shipID = ship->GetID().GetValue();
            seen.playerID = player->GetID().GetValue();
            seen.savedHeight = HeightAboveTerrain(*ship);
            seen.savedPosition = ship->GetPlanetPosition();
            ASSERT_TRUE(Gameplay().GetScript()->RunString("System.SaveGame('InShip.sav')"));
            inPass.Done();
        }
    });
    trip.Step("Loading", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 2)
        {
            ASSERT_TRUE(QVWaitUntil([&] { return std::filesystem::exists(mFolder.GetPath() / "UserData" / "InShip.sav"); }));
            ASSERT_TRUE(Gameplay().GetScript()->RunString("System.LoadGame('InShip.sav')"));
            inPass.Done();
        }
    });
    trip.Step("Loaded", [&](QVGameScenario::Pass& inPass) {
        // The loaded game makes the planet's terrain again: the check waits until it is there.
        if (inPass.At() >= 20 && Gameplay().IsGenerationComplete())
        {
            QVEntity* loadedShip = Gameplay().FindEntity(QVID(seen.shipID));
            QVEntity* loadedPlayer = Gameplay().FindEntity(QVID(seen.playerID));
            ASSERT_TRUE(loadedShip && loadedPlayer);
            seen.shipIsPlayer = scene()->GetPlayerControlledActor() == loadedShip;
            seen.shipHasCamera = scene()->GetPlayerCameraActor() == loadedShip;
            seen.shipDriven = loadedShip->IsPhysicsDriven();
            seen.characterWithoutPhysics = loadedPlayer->IsPhysicsDisabled();
            seen.loadedDistance = (loadedShip->GetPlanetPosition() - seen.savedPosition).Length();
            // Down onto the ground with the crouch key: the character leaves a ship only there.
            PostKey(kVirtualKeyControl, kScanCodeControl, true);
            inPass.Done();
        }
    });
    trip.Step("Landing", QVComesToRest(ship, 10, 300, [](double, bool) {
                  PostKey(kVirtualKeyControl, kScanCodeControl, false);
                  PostLetterKey('F', kScanCodeF, true);
              }));
    trip.Step("Leaving", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 2)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() == 6)
        {
            seen.leftShip = scene()->GetPlayerControlledActor() == player && scene()->GetPlayerCameraActor() == player;
            seen.shipParked = ship->IsPhysicsPassive();
            inPass.Done();
        }
    });
    trip.Step("Standing", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() >= 60 && Gameplay().IsGenerationComplete())
        {
            const QVVector offset = ship->GetLocalVectorTo(player, QVVector(0.0f, 0.0f, 0.0f));
            seen.besideDistance = std::hypot(static_cast<double>(offset.x), static_cast<double>(offset.y));
            seen.characterHeight = HeightAboveTerrain(*player);
            inPass.Done();
        }
    });
    EveryPass(1, kPasses, [&](int pass) {
        player = FindEntity(*scene(), "QVPlayer");
        QVEntity* lander = FindEntity(*scene(), "Lander");
        ASSERT_TRUE(player && lander);
        ship = lander->AsVehicleActor();
        ASSERT_NE(ship, nullptr);
        trip.Run(pass);
    });
    RunGame(kPasses, 3);

    ASSERT_TRUE(trip.IsDone()) << trip.Report() << "\n" << mLog;
    EXPECT_GT(seen.savedHeight, 3.0) << "saved in flight";
    EXPECT_TRUE(seen.shipIsPlayer) << "the loaded game goes on in the ship";
    EXPECT_TRUE(seen.shipHasCamera);
    EXPECT_TRUE(seen.shipDriven) << "flying on its body";
    EXPECT_TRUE(seen.characterWithoutPhysics) << "the character waits without its body";
    EXPECT_LT(seen.loadedDistance, 3.0) << "where it was saved";
    EXPECT_TRUE(seen.leftShip) << "the vehicle key leaves the loaded ship";
    EXPECT_TRUE(seen.shipParked);
    EXPECT_GT(seen.besideDistance, 2.0);
    EXPECT_LT(seen.besideDistance, 6.0);
    EXPECT_LT(std::fabs(seen.characterHeight), 0.6) << "standing on the terrain beside the ship";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
