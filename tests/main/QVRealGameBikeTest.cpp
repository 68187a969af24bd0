// The grav bike of the start, ridden through the keys: the character walks into its side and sits
// on it, the bike starts and carries it, hovering over the ground, as the walking key rides it
// forward; the vehicle key stops it, and the character walks off it.
//
// The main thread runs on a fixed test clock (1/60 s a pass, no frame-rate limit), so speeds and
// distances do not depend on how busy the machine is.

#include "main/QVFixedClockGameTest.h"
#include "main/QVGameScenario.h"
#include "main/QVScenarioSteps.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
constexpr uint16_t kScanCodeA = 0x1E;
constexpr int kPassLimit = 3000;

using QVGravBikeRideTest = QVFixedClockGameTest;

// The position's offset east (x) and north (y) of the start on the planet's +z pole, metres.
QVPreciseVector SiteOffset(const QVEntity& inEntity)
{
    return inEntity.GetPlanetPosition();
}

bool Rides(QVEntity& inCharacter, const QVEntity& inBike)
{
    QVCharacterActor* character = inCharacter.AsCharacterActor();
    return character && character->GetCurrentChair() == &inBike;
}
} // namespace

TEST_F(QVGravBikeRideTest, TheCharacterSitsOnTheBikeRidesItHoveringStopsItAndWalksOff)
{
    struct
    {
        bool seated = false;
        bool running = false;
        QVPreciseVector bikeBefore;
        double rode = 0.0;
        double riderOffBike = 1e9;
        double lowestHover = 1e9;
        double highestHover = -1e9;
        bool stopped = false;
        double walkedOff = 0.0;
        bool stillSeated = true;
    } seen;
    QVEntity* player = nullptr;
    QVEntity* bike = nullptr;
    QVGameScenario keys;
    const auto running = [&] { return bike->GetScript().GetBool("Running", false); };
    // West along the start's row until level with the bike, then south into its side.
    keys.Step("Settling", QVStandsStill(player, 30, [] { PostLetterKey('A', kScanCodeA, true); }), kPassLimit - 1200);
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
            seen.bikeBefore = SiteOffset(*bike);
            PostLetterKey('W', kScanCodeW, true);
            inPass.Done();
        }
    }, 600);
    // Three seconds of the walking key: the bike rides west with the character on it.
    keys.Step("Riding", [&](QVGameScenario::Pass& inPass) {
        const double hover = HeightAboveTerrain(*bike);
        seen.lowestHover = std::min(seen.lowestHover, hover);
        seen.highestHover = std::max(seen.highestHover, hover);
        seen.running = seen.running || running();
        if (inPass.At() == 180)
        {
            PostLetterKey('W', kScanCodeW, false);
            seen.rode = (SiteOffset(*bike) - seen.bikeBefore).Length();
            seen.riderOffBike = (SiteOffset(*player) - SiteOffset(*bike)).Length();
            PostLetterKey('F', kScanCodeF, true);
            inPass.Done();
        }
    });
    keys.Step("Stopping", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 3)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() == 120)
        {
            seen.stopped = !running();
            seen.bikeBefore = SiteOffset(*bike);
            PostLetterKey('W', kScanCodeW, false);
            // Off its north side: the character walks away from the bike.
            PostLetterKey('D', 0x20, true);
            inPass.Done();
        }
    });
    keys.Step("WalkingOff", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 120)
        {
            PostLetterKey('D', 0x20, false);
            seen.stillSeated = Rides(*player, *bike);
            seen.walkedOff = (SiteOffset(*player) - SiteOffset(*bike)).Length();
            inPass.Done();
        }
    });
    keys.SetStateReader([&] {
        if (!player || !bike)
            return std::string("no character or bike yet");
        const QVPreciseVector p = SiteOffset(*player), b = SiteOffset(*bike);
        return "character at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + "), bike at (" +
               std::to_string(b.x) + ", " + std::to_string(b.y) + "), hover " + std::to_string(HeightAboveTerrain(*bike)) +
               (Rides(*player, *bike) ? ", riding" : "") + (running() ? ", running" : "");
    });
    RunScenario(keys, kPassLimit, 3, [&] {
        player = FindEntity(Scene(), "QVPlayer");
        bike = FindEntity(Scene(), "Grav Bike");
        return player && bike;
    });

    ASSERT_TRUE(keys.IsDone()) << keys.Report();
    EXPECT_TRUE(seen.seated);
    EXPECT_TRUE(seen.running);
    // The forward channel grows by a tenth a second: 0.5 x 0.1 x speed x 3 s x 3 s along.
    EXPECT_GT(seen.rode, 5.0);
    EXPECT_LT(seen.riderOffBike, 1.5) << "the rider is carried on the bike";
    EXPECT_GT(seen.lowestHover, -0.5) << "the bike rides above the ground";
    EXPECT_LT(seen.highestHover, 6.0);
    EXPECT_TRUE(seen.stopped);
    EXPECT_FALSE(seen.stillSeated);
    EXPECT_GT(seen.walkedOff, 1.5);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
