// The player's ship in the real game: the character boards the planet's shuttle, flies it to
// the moon through the keys alone (a steering loop presses the turn and pitch keys each pass
// from the ship's own view of where it wants to go, the boost held), lands it on the moon and
// leaves it there. The moon's xeno building then rises ahead of the character, and its interior
// comes from its own seed; a game saved there loads with the same building and interior.
//
// The main thread runs on a fixed test clock that moves kPassSeconds each pass, so every pass
// is a few of the physics world's fixed steps and the trip's game time does not depend on how
// fast the machine draws; the window is small and the frame rate unlimited.

#include "common/QVTestSupport.h"
#include "main/QVGameTestFiles.h"
#include "main/QVGameScenario.h"
#include "main/QVRealGameFixture.h"
#include "main/QVScenarioSteps.h"

#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "game/QVGameplayContext.h"
#include "game/planet/QVPlanetEntity.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "entities/physics/vehicle/QVPhysicsVehicle.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "content/planets/QVPlanetDef.h"
#include "platform/os/QVOSClock.h"
#include "platform/window/QVOSWindow.h"
#include "platform/window/QVOSWindowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Game seconds per pass of the frame loop: three fixed physics steps.
constexpr double kPassSeconds = 0.05;

constexpr uint16_t kScanCodeLeft = 0x4B;
constexpr uint16_t kScanCodeRight = 0x4D;
constexpr uint16_t kScanCodeDown = 0x50;

QVPlanetEntity* FindPlanet(const QVScene& inScene, const char* inName)
{
    for (QVEntity* entity : inScene.GetPlanets())
    {
        QVPlanetEntity* planet = entity->AsPlanetEntity();
        if (planet && planet->GetPlanetDef() && planet->GetPlanetDef()->GetName() == QVEnum(inName))
            return planet;
    }
    return nullptr;
}

// The keys the steering holds, pressed and released only on a change.
class QVFlightKeys
{
public:
    void Set(int inTurn, int inPitch, bool inForward, bool inBoost, bool inDown)
    {
        SetKey(mTurn == 1, inTurn == 1, [](bool d) { PostArrowKey(QV_VK_LEFT, kScanCodeLeft, d); });
        SetKey(mTurn == -1, inTurn == -1, [](bool d) { PostArrowKey(QV_VK_RIGHT, kScanCodeRight, d); });
        SetKey(mPitch == 1, inPitch == 1, [](bool d) { PostArrowKey(QV_VK_UP, kScanCodeUp, d); });
        SetKey(mPitch == -1, inPitch == -1, [](bool d) { PostArrowKey(QV_VK_DOWN, kScanCodeDown, d); });
        SetKey(mForward, inForward, [](bool d) { PostLetterKey('W', kScanCodeW, d); });
        SetKey(mBoost, inBoost, [](bool d) { PostKey(kVirtualKeyShift, kScanCodeLeftShift, d); });
        SetKey(mDown, inDown, [](bool d) { PostKey(kVirtualKeyControl, kScanCodeControl, d); });
        mTurn = inTurn;
        mPitch = inPitch;
        mForward = inForward;
        mBoost = inBoost;
        mDown = inDown;
    }
    void Release() { Set(0, 0, false, false, false); }

private:
    template <class Post>
    static void SetKey(bool inWas, bool inIs, Post inPost)
    {
        if (inWas != inIs)
            inPost(inIs);
    }
    int mTurn = 0;
    int mPitch = 0;
    bool mForward = false;
    bool mBoost = false;
    bool mDown = false;
};

// The turn and pitch keys that bring the ship's nose toward the direction (in the ship's own
// frame: x right, y forward, z up), with a dead band so that it does not hunt.
void Steer(const QVVector& inDirection, int& outTurn, int& outPitch)
{
    constexpr double kDeadBand = 0.03;
    const QVVector d = inDirection.Unit();
    const double yaw = std::atan2(-static_cast<double>(d.x), static_cast<double>(d.y));
    const double pitch = std::atan2(static_cast<double>(d.z), std::hypot(static_cast<double>(d.x), static_cast<double>(d.y)));
    outTurn = yaw > kDeadBand ? 1 : yaw < -kDeadBand ? -1 : 0;
    outPitch = pitch > kDeadBand ? 1 : pitch < -kDeadBand ? -1 : 0;
}

// The interior the entity owns; null before its map came.
QVInteriorEntity* OwnedInterior(const QVEntity* inOwner)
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

// The distance of the point from the segment's line between its ends.
double DistanceFromSegment(const QVPreciseVector& inPoint, const QVPreciseVector& inA, const QVPreciseVector& inB)
{
    const QVPreciseVector ab = inB - inA;
    const double t = std::clamp((inPoint - inA).Dot(ab) / ab.Dot(ab), 0.0, 1.0);
    return (inA + ab * t - inPoint).Length();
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
        bool boarded = false;
        double topSpeed = 0.0;
        int bodyOutOfWorld = 0;
        bool worldOnMoon = false;
        double cameraDistance = 1e9;
        bool reachedMoon = false;
        double arrivedAfter = 0.0;
        int takeOffAt = 0;
        double flightSeconds = 0.0;
        bool landedStill = false;
        float landedTilt = 1.0f;
        double landedHeight = 1e9;
        bool leftShip = false;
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
        QVPreciseVector lastShip;
        const QVObject* lastParent = nullptr;
        std::ostringstream trace;
    } seen;
    // What the steps read, found anew at every pass.
    struct
    {
        int pass = 0;
        QVEntity* player = nullptr;
        QVVehicleActor* ship = nullptr;
        QVPlanetEntity* planet = nullptr;
        QVPlanetEntity* moon = nullptr;
        QVPreciseVector shipAt;
        double speed = 0.0;
        bool overMoon = false;
    } now;
    QVFlightKeys keys;
    const auto scene = [] { return Gameplay().GetCurrentScene(); };
    QVGameScenario flight;
    flight.Step("ToCharacter", QVPlayerIs(now.player));
    // The start's loading wait is over: the game goes on, and the key acts.
    flight.Step("Settling", QVStandsOnThePlanet(now.player, 20, true, [] { PostLetterKey('F', kScanCodeF, true); }));
    flight.Step("Boarding", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 2)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() == 6)
        {
            seen.boarded = scene()->GetPlayerControlledActor() == now.ship && now.ship->IsPhysicsDriven();
            seen.takeOffAt = inPass.Number();
            inPass.Done();
        }
    });
    flight.Step("Climbing", [&](QVGameScenario::Pass& inPass) {
        // Up, nose first, until the way to the moon is clear of the planet.
        int turn = 0, pitch = 0;
        Steer(now.ship->GetLocalToPlanetVector().Times(-1.0f), turn, pitch);
        keys.Set(turn, pitch, true, true, false);
        if (DistanceFromSegment(now.planet->GetScenePosition(), now.shipAt, now.moon->GetScenePosition()) >
            now.planet->GetPlanetDef()->GetRadius() + 50000.0)
            inPass.Done();
    });
    flight.Step("Cruising", [&](QVGameScenario::Pass& inPass) {
        // At the moon's centre, boost held: the speed falls as the moon's surface comes near.
        int turn = 0, pitch = 0;
        Steer(now.ship->GetLocalVectorTo(now.moon, QVVector(0.0f, 0.0f, 0.0f)), turn, pitch);
        keys.Set(turn, pitch, true, true, false);
        seen.topSpeed = std::max(seen.topSpeed, now.speed);
        // The ship's body stays in the scene's physics world all the way, whose centre
        // follows it.
        if (!now.ship->GetVehicleBody() || now.ship->GetVehicleBody()->GetPhysicsWorld() != scene()->GetPhysicsWorld())
            ++seen.bodyOutOfWorld;
        if (now.overMoon && !seen.reachedMoon)
        {
            seen.reachedMoon = true;
            seen.arrivedAfter = inPass.At() * kPassSeconds;
        }
        if (now.overMoon && HeightAboveTerrain(*now.ship) < 30.0)
        {
            // The world simulates in the moon's frame now that the player is over it.
            const QVPhysicsWorldOwner* owner = scene()->GetPhysicsWorld()->GetOwner();
            seen.worldOnMoon = owner && owner == static_cast<const QVPhysicsWorldOwner*>(now.moon);
            // The camera came along, behind the ship.
            if (const QVCameraEntity* camera = now.ship->GetCamera())
                seen.cameraDistance = (camera->GetScenePosition() - now.ship->GetScenePosition()).Length();
            inPass.Done();
        }
    });
    // Stopped, the nose comes up to the horizon.
    flight.Step("Braking", [&](QVGameScenario::Pass& inPass) {
        const QVVector down = now.ship->GetLocalToPlanetVector().Unit();
        const int pitch = down.y > 0.05f ? 1 : down.y < -0.05f ? -1 : 0;
        keys.Set(0, pitch, false, false, false);
        if (pitch == 0 && inPass.At() >= 5)
            inPass.Done();
    });
    QVGameScenario::Work touchDown = QVComesToRest(now.ship, 10, 400, [&](double inHeight, bool inStill) {
        seen.landedHeight = inHeight;
        seen.landedStill = inStill;
        seen.flightSeconds = (now.pass - seen.takeOffAt) * kPassSeconds;
        // The way to the moon's centre in the ship's own frame: straight down when it stands level.
        seen.landedTilt = 1.0f + now.ship->GetLocalToPlanetVector().Unit().z;
        keys.Release();
        PostLetterKey('F', kScanCodeF, true);
    });
    flight.Step("Descending", [&](QVGameScenario::Pass& inPass) {
        keys.Set(0, 0, false, false, true);
        touchDown(inPass);
    });
    flight.Step("Leaving", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 2)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() == 6)
        {
            seen.leftShip = scene()->GetPlayerControlledActor() == now.player && scene()->GetPlayerCameraActor() == now.player;
            inPass.Done();
        }
    });
    flight.Step("Standing", [&](QVGameScenario::Pass& inPass) {
        QVEntity* player = now.player;
        if (inPass.At() == 1 || inPass.At() == 10 || inPass.At() == 40)
        {
            const QVEntity* current = player->GetCurrentPlanet();
            seen.trace << "pass " << inPass.Number() << " character over " << (current ? current->GetName().c_str() : "none")
                       << " parent " << (player->GetParent() ? player->GetParent()->GetName().c_str() : "none")
                       << " height " << HeightAboveTerrain(*player) << " from the moon's centre "
                       << (player->GetScenePosition() - now.moon->GetScenePosition()).Length() << " from the ship "
                       << (player->GetScenePosition() - now.ship->GetScenePosition()).Length() << "\n";
        }
        if (inPass.At() == 40)
        {
            seen.characterOnMoon = player->GetCurrentPlanet() == now.moon;
            const QVVector offset = now.ship->GetLocalVectorTo(player, QVVector(0.0f, 0.0f, 0.0f));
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
        QVInteriorEntity* interior = OwnedInterior(building);
        if (!interior || !Gameplay().IsGenerationComplete() || HeightAboveTerrain(*building) > 0.05 || inPass.At() < 60)
            return;
        seen.buildingID = building->GetID().GetValue();
        seen.interiorID = interior->GetID().GetValue();
        seen.buildingOnMoon = building->GetCurrentPlanet() == now.moon && building->GetParent() == now.moon;
        seen.buildingHeight = HeightAboveTerrain(*building);
        seen.buildingAt = building->GetPlanetPosition();
        const QVPreciseVector offset = seen.buildingAt - now.player->GetPlanetPosition();
        seen.buildingAhead = offset.Length();
        const QVPreciseVector radial = seen.buildingAt.Unit();
        const QVVector up = now.moon->GetTransformTo(building).GetUp();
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
        const QVVector toCharacter = building->GetLocalVectorTo(now.player, QVVector(0.0f, 0.0f, 0.0f));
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
            seen.loadedOnMoon = building->GetCurrentPlanet() == now.moon;
            seen.loadedMoved = (building->GetPlanetPosition() - seen.buildingAt).Length();
            const QVInteriorEntity* interior = OwnedInterior(building);
            seen.loadedInterior = interior && interior->GetID().GetValue() == seen.interiorID;
            seen.loadedMapRooms = interior ? interior->GetProcessedMap()->GetRooms().GetCount() : -1;
        }
        inPass.Done();
        EndAfterPass(inPass.Number());
    }, 900);
    const auto shipState = [&] {
        const QVEntity* current = now.ship->GetCurrentPlanet();
        std::ostringstream state;
        state << "ship over " << (current ? current->GetName().c_str() : "none") << " height "
              << HeightAboveTerrain(*now.ship) << " speed " << now.speed << " to moon "
              << (now.moon->GetScenePosition() - now.shipAt).Length();
        return state.str();
    };
    flight.SetStateReader(shipState);
    EveryPass(1, kPasses, [&](int pass) {
        now.pass = pass;
        now.player = FindEntity(*scene(), "QVPlayer");
        QVEntity* lander = FindEntity(*scene(), "Lander");
        now.planet = FindPlanet(*scene(), "Tolvar");
        now.moon = FindPlanet(*scene(), "Tolvar Moon");
        ASSERT_TRUE(now.player && lander && now.planet && now.moon);
        now.ship = lander->AsVehicleActor();
        ASSERT_NE(now.ship, nullptr);
        now.shipAt = now.ship->GetScenePosition();
        // Measured from the moon (which moves at 3.5 km/s about the planet), and not across the
        // pass where the ship passes into the moon's worldspace: the scene's frame follows the
        // player's worldspace.
        const QVPreciseVector fromMoon = now.shipAt - now.moon->GetScenePosition();
        const bool sameWorldspace = now.ship->GetParent() == seen.lastParent;
        seen.lastParent = now.ship->GetParent();
        now.speed = sameWorldspace ? (fromMoon - seen.lastShip).Length() / kPassSeconds : 0.0;
        if (pass % 50 == 0)
            seen.trace << "pass " << pass << " step " << flight.GetStepName() << " " << shipState() << "\n";
        seen.lastShip = fromMoon;
        now.overMoon = now.ship->GetCurrentPlanet() == now.moon;
        // The planet building's interior, while it is there (it is generated near the start).
        if (!seen.planetInteriorThere)
        {
            if (const QVInteriorEntity* planetInterior = OwnedInterior(FindEntity(*scene(), "XenoBuilding")))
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
    EXPECT_TRUE(seen.boarded);
    EXPECT_TRUE(seen.reachedMoon);
    EXPECT_GT(seen.topSpeed, 50000.0) << "the boost reached cruise speed";
    EXPECT_EQ(seen.bodyOutOfWorld, 0);
    EXPECT_TRUE(seen.worldOnMoon);
    EXPECT_LT(seen.cameraDistance, 20.0) << "the camera follows the ship to the moon";
    // The moon may stand low behind the planet's horizon, so the way is up to 2,200 km.
    EXPECT_LT(seen.arrivedAfter, 60.0) << "the boost crosses to the moon's worldspace";
    EXPECT_LT(seen.flightSeconds, 90.0) << "from take-off to touch-down in about a minute";
    EXPECT_TRUE(seen.landedStill) << "the ship came to rest on the moon's terrain";
    EXPECT_GT(seen.landedHeight, -1.0) << "and not through it";
    EXPECT_LT(seen.landedHeight, 2.0);
    EXPECT_LT(seen.landedTilt, 0.05f) << "level on its belly: the wings level themselves after the turns";
    EXPECT_TRUE(seen.leftShip);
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
