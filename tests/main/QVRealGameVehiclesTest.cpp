// The real game's vehicles on the start scene, from the viewer's seat out in space: the shuttle
// driven by its movement velocity, and the courier flown by its vehicle mover.

#include "main/QVGameTestFiles.h"
#include "main/QVRealGameTest.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "entities/physics/vehicle/QVPhysicsVehicle.h"
#include "platform/os/QVOSClock.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

// The start scene's shuttle is a vehicle actor flying on its own body in the scene's physics
// world. Driven by its movement velocity it flies forward along its nose, then down onto the
// floor, where it comes to rest on the floor's top (the floor's top is z = -0.5, the shuttle's
// half height 1). Its mover is reachable from scripts.
TEST_F(QVRealGameTest, ShuttleFliesForwardAndLandsOnTheFloor)
{
    struct Seen
    {
        bool vehicle = false;
        bool bodyInSceneWorld = false;
        bool driven = false;
        double startY = 0.0;
        double startZ = 0.0;
        double flownY = 0.0;
        double landedZ = 0.0;
        std::string moverType;
    } seen;
    constexpr int kForward = 3;
    constexpr int kDown = 60;
    constexpr int kLast = 160;
    auto shuttle = []() -> QVVehicleActor* {
        QVScene* scene = Gameplay().GetCurrentScene();
        QVEntity* entity = scene ? FindEntity(*scene, "Shuttle") : nullptr;
        return entity ? entity->AsVehicleActor() : nullptr;
    };
    // The movement velocity the vehicle's fixed steps blend in, replaced whole.
    auto drive = [shuttle](const QVVector& inVelocity) {
        if (QVVehicleActor* ship = shuttle())
            ship->AddMovementVelocity(inVelocity.Minus(ship->GetMovementVelocity()));
    };
    gPassWork[kForward] = [&] {
        QVVehicleActor* ship = shuttle();
        ASSERT_NE(ship, nullptr);
        seen.vehicle = true;
        QVPhysicsVehicle* body = ship->GetVehicleBody();
        QVScene* scene = Gameplay().GetCurrentScene();
        seen.bodyInSceneWorld = body && body->GetPhysicsWorld() == scene->GetPhysicsWorld();
        seen.driven = ship->IsPhysicsDriven();
        seen.startY = ship->GetPlanetPosition().y;
        seen.startZ = ship->GetPlanetPosition().z;
        QVScript* script = Gameplay().GetScript();
        script->RunString("local mover = StartScene.Shuttle.Engine:GetMover()\n"
                          "mover.MoveType = 'GOTO'\n"
                          "__moverType = mover.MoveType");
        seen.moverType = script->GetGlobal("__moverType").AsString("").GetStd();
        drive(QVVector(0.0f, 1.0f, 0.0f));
    };
    for (int pass = kForward + 1; pass < kDown; ++pass)
        gPassWork[pass] = [drive] { drive(QVVector(0.0f, 1.0f, 0.0f)); };
    gPassWork[kDown] = [&] {
        if (QVVehicleActor* ship = shuttle())
            seen.flownY = ship->GetPlanetPosition().y;
        drive(QVVector(0.0f, 0.0f, -3.0f));
    };
    for (int pass = kDown + 1; pass < kLast; ++pass)
        gPassWork[pass] = [drive] { drive(QVVector(0.0f, 0.0f, -3.0f)); };
    gPassWork[kLast] = [&] {
        if (QVVehicleActor* ship = shuttle())
            seen.landedZ = ship->GetPlanetPosition().z;
    };
    RunGame(kLast, 4);

    ASSERT_TRUE(seen.vehicle);
    EXPECT_TRUE(seen.driven);
    EXPECT_TRUE(seen.bodyInSceneWorld);
    EXPECT_EQ(seen.moverType, "GOTO");
    EXPECT_NEAR(seen.startZ, 1.5, 1e-3);
    EXPECT_GT(seen.flownY, seen.startY + 0.5) << "flew forward";
    EXPECT_LT(seen.flownY, -4.0) << "still behind the viewer, over the floor";
    // The floor's top is half a metre below the scene's origin, and the hull's flat belly half a
    // metre below the shuttle's origin.
    EXPECT_NEAR(seen.landedZ, 0.0, 0.2) << "rests on the floor";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The start scene's courier flies by its vehicle mover: once its rest on its pad is over (cut
// short here), the mover steers it from its first beacon toward the second (its move target), and
// it flies there on its own body in the scene's physics world, its nose turning toward the
// beacon, until it arrives and rests (without a body). The main thread runs on a fixed test clock of 1/20 s a pass
// (three physics steps), so the flight of 24 m at 6 m/s takes the same passes on any machine.
TEST_F(QVRealGameTest, TheCourierFliesToItsBeaconByItsVehicleMover)
{
    UseTestClock(QVOSGetPerformanceFrequency() / 20);
    struct Seen
    {
        bool driven = false;
        bool bodyInSceneWorld = false;
        QVPreciseVector start;
        double startDistance = 0.0;
        bool aimedAtBeacon = false;
        std::string moveType;
        float noseRight = -1.0f;
        double maxDrift = 0.0;
        int arrivedAt = 0;
        double arrivedDistance = 1e9;
    } seen;
    const auto find = [](const char* inName) {
        QVScene* scene = Gameplay().GetCurrentScene();
        return scene ? FindEntity(*scene, inName) : nullptr;
    };
    constexpr int kLast = 250;
    EveryPass(1, kLast, [&](int pass) {
        QVEntity* courier = find("Courier");
        QVEntity* beacon = find("Courier Beacon 2");
        if (pass < 3 || !courier || !beacon || seen.arrivedAt)
            return;
        QVScript* script = Gameplay().GetScript();
        if (pass == 3)
        {
            seen.start = courier->GetScenePosition();
            seen.startDistance = (beacon->GetScenePosition() - seen.start).Length();
            ASSERT_TRUE(script->RunString("StartScene.Courier.Rest = 0"));
            return;
        }
        QVVehicleActor* ship = courier->AsVehicleActor();
        ASSERT_NE(ship, nullptr);
        // In flight it is driven on its body (resting, it has none).
        seen.driven = seen.driven || ship->IsPhysicsDriven();
        seen.bodyInSceneWorld = seen.bodyInSceneWorld ||
                                (ship->GetVehicleBody() && ship->GetVehicleBody()->GetPhysicsWorld() ==
                                                               Gameplay().GetCurrentScene()->GetPhysicsWorld());
        const QVPreciseVector at = courier->GetScenePosition();
        seen.maxDrift = std::max({seen.maxDrift, std::fabs(at.y - seen.start.y), std::fabs(at.z - seen.start.z)});
        seen.noseRight = std::max(seen.noseRight, courier->GetSceneOrientation().GetForward().x);
        ASSERT_TRUE(script->RunString("local courier = StartScene.Courier\n"
                                      "local mover = courier.Engine:GetMover()\n"
                                      "__moveType = mover.MoveType\n"
                                      "__aimed = mover.MoveTargetID == courier.Beacons[2].Engine:GetID()\n"
                                      "__legs = courier.Legs"));
        if (script->GetGlobal("__moveType").AsString("").GetStd() == "GOTO")
            seen.moveType = "GOTO";
        seen.aimedAtBeacon = seen.aimedAtBeacon || script->GetGlobal("__aimed").AsBool(false);
        if (script->GetGlobal("__legs").AsInt(0) >= 1)
        {
            seen.arrivedAt = pass;
            seen.arrivedDistance = (beacon->GetScenePosition() - at).Length();
        }
    });
    RunGame(kLast, 4);

    EXPECT_TRUE(seen.driven);
    EXPECT_TRUE(seen.bodyInSceneWorld);
    EXPECT_EQ(seen.moveType, "GOTO");
    EXPECT_TRUE(seen.aimedAtBeacon) << "the mover aims at the second beacon";
    EXPECT_NEAR(seen.startDistance, 24.0, 0.1) << "it started at its first beacon";
    EXPECT_GT(seen.noseRight, 0.5f) << "its nose turned toward the beacon";
    EXPECT_LT(seen.maxDrift, 2.0) << "along the beacons' line";
    ASSERT_GT(seen.arrivedAt, 0) << "it arrived at the second beacon";
    // 24 m at 6 m/s, slowing within 8 m of the beacon: more than 4 s of game time.
    EXPECT_GT(seen.arrivedAt, 3 + 4 * 20);
    EXPECT_LT(seen.arrivedDistance, 1.6);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
