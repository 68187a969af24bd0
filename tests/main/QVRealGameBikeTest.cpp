// The grav bike of the start, ridden through the keys: the parked bike holds still; the character
// walks into its side and sits on it, the bike starts and carries it, hovering over the ground, as
// the walking key rides it forward; let go, it coasts on; ridden on into the xeno building's wall
// it stops there without climbing; the vehicle key stops it, and the character walks off it
// forward, along the bike, as a player presses the walking key.
//
// The main thread runs on a fixed test clock (1/60 s a pass, no frame-rate limit), so speeds and
// distances do not depend on how busy the machine is. Each step waits for the event it needs (with
// a deadline), not for a count of passes that holds only at some speeds.

#include "main/QVFixedClockGameTest.h"
#include "main/QVGameScenario.h"
#include "main/QVScenarioSteps.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr uint16_t kScanCodeA = 0x1E;
constexpr int kBikePassLimit = 4000;

using QVGravBikeRideTest = QVFixedClockGameTest;

// The position's offset east (x) and north (y) of the start on the planet's +z pole, metres.
QVPreciseVector SiteOffset(const QVEntity& inEntity)
{
    return inEntity.GetPlanetPosition();
}

// How far apart two positions are along the ground (east and north), metres.
double AlongBikeGround(const QVPreciseVector& inA, const QVPreciseVector& inB)
{
    return std::hypot(inA.x - inB.x, inA.y - inB.y);
}

bool Rides(QVEntity& inCharacter, const QVEntity& inBike)
{
    QVCharacterActor* character = inCharacter.AsCharacterActor();
    return character && character->GetCurrentChair() == &inBike;
}

// The bike body's velocity in the bike's own frame (y forward), m/s.
QVVector BikeVelocity(const QVEntity& inBike)
{
    QVVector velocity(0.0f, 0.0f, 0.0f);
    QVObject* object = const_cast<QVEntity&>(inBike).GetEntityPhysicsObject();
    if (object && object->IsPhysicsBody())
        object->AsPhysicsBody()->GetLinearVelocity(velocity);
    return velocity;
}
} // namespace

TEST_F(QVGravBikeRideTest, TheParkedBikeHoldsStillRidesCoastsStopsAtAWallAndIsWalkedOffForward)
{
    struct
    {
        double parkedDrift = 1e9;
        bool seated = false;
        bool running = false;
        QVPreciseVector mark;
        double rode = 0.0;
        double riderOffBike = 1e9;
        double lowestHover = 1e9;
        double highestHover = -1e9;
        float speedAtRelease = 0.0f;
        float speedAfterCoastSecond = 0.0f;
        float speedAtWall = 0.0f;
        double hoverBeforeWall = 0.0;
        double highestAfterWall = -1e9;
        bool stopped = false;
        bool stillSeated = true;
        double walkedOff = 0.0;
        double leftBikeDrift = 1e9;
    } seen;
    QVEntity* player = nullptr;
    QVEntity* bike = nullptr;
    QVGameScenario keys;
    const auto running = [&] { return bike->GetScript().GetBool("Running", false); };
    const auto forward = [&] { return BikeVelocity(*bike).y; };
    float fastest = 0.0f;

    keys.Step("Settling", QVStandsStill(player, 30, [] {}), kBikePassLimit - 1500);
    // The parked bike hovers down onto its band from where it was placed, then holds still: five
    // seconds with no key held move it less than 2 mm along the ground (resting on the ground itself, it
    // crept 3 mm).
    keys.Step("ParkedBikeComesToRest", [&](QVGameScenario::Pass& inPass) {
        if (BikeVelocity(*bike).Length() < 0.05f && inPass.At() > 60)
        {
            seen.mark = SiteOffset(*bike);
            inPass.Done();
        }
    }, 600);
    keys.Step("ParkedBikeHolds", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 300)
        {
            seen.parkedDrift = AlongBikeGround(SiteOffset(*bike), seen.mark);
            PostLetterKey('A', kScanCodeA, true);
            inPass.Done();
        }
    });
    // West along the start's row until level with the bike, then south into its side.
    keys.Step("WalkingWest", [&](QVGameScenario::Pass& inPass) {
        if (SiteOffset(*player).x <= SiteOffset(*bike).x)
        {
            PostLetterKey('A', kScanCodeA, false);
            PostLetterKey('S', kScanCodeS, true);
            inPass.Done();
        }
    }, 600);
    keys.Step("WalkingIntoTheBike", [&](QVGameScenario::Pass& inPass) {
        if (Rides(*player, *bike) && running())
        {
            PostLetterKey('S', kScanCodeS, false);
            seen.seated = true;
            seen.mark = SiteOffset(*bike);
            PostLetterKey('W', kScanCodeW, true);
            inPass.Done();
        }
    }, 600);
    // The walking key rides the bike west, its nose toward the building, until it goes 15 m/s.
    keys.Step("Riding", [&](QVGameScenario::Pass& inPass) {
        const double hover = HeightAboveTerrain(*bike);
        seen.lowestHover = std::min(seen.lowestHover, hover);
        seen.highestHover = std::max(seen.highestHover, hover);
        seen.running = seen.running || running();
        if (forward() >= 15.0f)
        {
            PostLetterKey('W', kScanCodeW, false);
            seen.speedAtRelease = forward();
            seen.rode = AlongBikeGround(SiteOffset(*bike), seen.mark);
            seen.riderOffBike = AlongBikeGround(SiteOffset(*player), SiteOffset(*bike));
            inPass.Done();
        }
    }, 300);
    // Let go, the bike coasts: a second later it still goes more than half as fast.
    keys.Step("Coasting", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 60)
        {
            seen.speedAfterCoastSecond = forward();
            PostLetterKey('W', kScanCodeW, true);
            inPass.Done();
        }
    });
    // On again, into the building's wall: the forward speed falls by half within a few passes.
    keys.Step("RidingIntoTheWall", [&](QVGameScenario::Pass& inPass) {
        const float speed = forward();
        if (speed > fastest)
        {
            fastest = speed;
            seen.hoverBeforeWall = HeightAboveTerrain(*bike);
        }
        if (fastest > 20.0f && speed < 0.5f * fastest)
        {
            seen.speedAtWall = fastest;
            inPass.Done();
        }
    }, 600);
    // The walking key held on for a second against the wall: the bike stays low.
    keys.Step("PushingTheWall", [&](QVGameScenario::Pass& inPass) {
        seen.highestAfterWall = std::max(seen.highestAfterWall, HeightAboveTerrain(*bike));
        if (inPass.At() == 60)
        {
            PostLetterKey('W', kScanCodeW, false);
            PostLetterKey('D', kScanCodeD, true);
            inPass.Done();
        }
    });
    // The side key turns the bike away from the wall, along it.
    keys.Step("TurningAlongTheWall", [&](QVGameScenario::Pass& inPass) {
        seen.highestAfterWall = std::max(seen.highestAfterWall, HeightAboveTerrain(*bike));
        if (inPass.At() == 90)
        {
            PostLetterKey('D', kScanCodeD, false);
            PostLetterKey('F', kScanCodeF, true);
            inPass.Done();
        }
    });
    // The vehicle key stops the bike; the rider can get off once it is at rest under it.
    keys.Step("Stopping", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 3)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() > 3 && !running() && BikeVelocity(*bike).Length() < 0.5f)
        {
            seen.stopped = true;
            // Forward, along the bike (the rider looks the way its nose points).
            PostLetterKey('W', kScanCodeW, true);
            inPass.Done();
        }
    }, 600);
    keys.Step("WalkingOff", [&](QVGameScenario::Pass& inPass) {
        if (!Rides(*player, *bike) && AlongBikeGround(SiteOffset(*player), SiteOffset(*bike)) > 1.5)
        {
            PostLetterKey('W', kScanCodeW, false);
            seen.stillSeated = false;
            seen.walkedOff = AlongBikeGround(SiteOffset(*player), SiteOffset(*bike));
            seen.mark = SiteOffset(*bike);
            inPass.Done();
        }
    }, 600);
    // Left by its rider, the bike holds still where it stopped.
    keys.Step("LeftBikeHolds", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 180)
        {
            seen.leftBikeDrift = AlongBikeGround(SiteOffset(*bike), seen.mark);
            inPass.Done();
        }
    });
    keys.SetStateReader([&] {
        if (!player || !bike)
            return std::string("no character or bike yet");
        const QVPreciseVector p = SiteOffset(*player), b = SiteOffset(*bike);
        return "character at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + "), bike at (" +
               std::to_string(b.x) + ", " + std::to_string(b.y) + "), hover " + std::to_string(HeightAboveTerrain(*bike)) +
               ", forward " + std::to_string(forward()) + " m/s, speed " + std::to_string(BikeVelocity(*bike).Length()) +
               (Rides(*player, *bike) ? ", riding" : "") + (running() ? ", running" : "");
    });
    RunScenario(keys, kBikePassLimit, 3, [&] {
        player = FindEntity(Scene(), "QVPlayer");
        bike = FindEntity(Scene(), "Grav Bike");
        return player && bike;
    });

    ASSERT_TRUE(keys.IsDone()) << keys.Report();
    EXPECT_LT(seen.parkedDrift, 0.002) << "the parked bike holds still";
    EXPECT_TRUE(seen.seated);
    EXPECT_TRUE(seen.running);
    // 15 m/s at 15 m/s^2 (a tenth of the bike's 150 m/s a second): 7.5 m along.
    EXPECT_GT(seen.rode, 5.0);
    EXPECT_LT(seen.riderOffBike, 1.5) << "the rider is carried on the bike";
    EXPECT_GT(seen.lowestHover, -0.5) << "the bike rides above the ground";
    EXPECT_LT(seen.highestHover, 3.0);
    EXPECT_GT(seen.speedAfterCoastSecond, 0.5f * seen.speedAtRelease) << "let go, the bike coasts on";
    EXPECT_LT(seen.highestAfterWall, std::max(seen.hoverBeforeWall, 0.5) + 1.0)
        << "the wall stops the bike at " << seen.speedAtWall << " m/s; it does not throw it up";
    EXPECT_TRUE(seen.stopped);
    EXPECT_FALSE(seen.stillSeated) << "the walking key takes the rider off the stopped bike";
    EXPECT_LT(seen.leftBikeDrift, 0.002) << "the bike left where it stopped holds still";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
