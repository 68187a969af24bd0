// A scripted play-through to the moon's xeno building, fed as keys through the window layer as a
// player's keyboard would: the character walks up to the shuttle parked beside the start and
// boards it, flies it to the moon and lands it there (QVShuttleFlight), leaves it, and looks at
// the building that rises 60 m ahead of it. The picture is not compared with a reference image:
// where the shuttle comes down differs a little from run to run (the moon's ground comes in while
// it descends), and with it the stars, the ground and the light behind the building; the test
// checks that the building's hull stands in the middle of the picture instead.
// The main thread's clock is a fixed test clock: 1/60 s a pass on foot and for the picture, as
// in the other play-throughs, and 0.05 s a pass (three fixed physics steps) while the shuttle
// flies, so that its minute of flight takes a third of the passes. The game is paused while it
// waits for the terrain work before the walk and before the picture.

#include "main/QVGameScenario.h"
#include "main/QVInteriorSteering.h"
#include "main/QVRealGameFixture.h"
#include "main/QVScenarioSteps.h"
#include "main/QVSettledCapture.h"
#include "main/QVShuttleFlight.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "game/QVGameplayContext.h"
#include "game/planet/QVPlanetEntity.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "platform/os/QVOSClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr int kPassLimit = 9000;
constexpr int kSettledPasses = 10;
constexpr int kWaitDeadline = 900;
// Game seconds a pass on foot, and while the shuttle flies.
constexpr double kWalkingPassSeconds = 1.0 / 60.0;
constexpr double kFlyingPassSeconds = 0.05;
// The hull's grey-green as the picture shows it on the moon, against the orange ground and the
// black sky.
bool IsHullColour(int inRed, int inGreen, int inBlue)
{
    return inRed >= 35 && inRed <= 100 && inGreen - inRed >= 3 && inGreen - inRed <= 15 && std::abs(inBlue - inRed) <= 10;
}

int64_t Ticks(double inSeconds)
{
    return static_cast<int64_t>(static_cast<double>(QVOSGetPerformanceFrequency()) * inSeconds);
}

class QVMoonPlayThroughTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        UseSmallWindow(kWidth, kHeight, 256);
        UseTestClock(Ticks(kWalkingPassSeconds));
    }
};
} // namespace

TEST_F(QVMoonPlayThroughTest, FlyToTheMoonLandLeaveTheShuttleAndLookAtItsBuilding)
{
    struct
    {
        bool characterOnMoon = false;
        bool buildingOnMoon = false;
        double buildingAhead = 0.0;
        double buildingHeight = 1e9;
        bool interiorMade = false;
    } seen;
    std::string trace;
    QVSettledCapture capture(mFolder.GetPath(), trace, kSettledPasses, kWaitDeadline);
    QVShuttleFlight trip(kFlyingPassSeconds);
    QVInteriorSteering steering;
    QVEntity* player = nullptr;
    QVEntity* building = nullptr;

    QVGameScenario play;
    play.Step("Settling", QVStandsStill(player, 30, [] {}), 3000);
    // The game held still until the terrain work about the start is done.
    play.Step("SettledStart", [&](QVGameScenario::Pass& inPass) {
        if (capture.Run(inPass.Number(), std::string()))
            inPass.Done();
    });
    trip.AddBoarding(play, steering);
    play.Step("OnTheFlightClock", [&](QVGameScenario::Pass& inPass) {
        SetTestClockStep(Ticks(kFlyingPassSeconds));
        inPass.Done();
    });
    trip.AddTrip(play);
    play.Step("OnTheWalkingClock", [&](QVGameScenario::Pass& inPass) {
        SetTestClockStep(Ticks(kWalkingPassSeconds));
        inPass.Done();
    });
    // The moon's building rises ahead of the character standing on the moon, on flattened
    // ground, with its interior.
    play.Step("WaitingForTheBuilding", [&](QVGameScenario::Pass& inPass) {
        building = FindEntity(Scene(), "XenoMoonBuilding");
        QVEntity* interior = building ? building->GetInteriorEntity() : nullptr;
        if (!interior || !Gameplay().IsGenerationComplete() || HeightAboveTerrain(*building) > 0.05 ||
            !ControllerInPlanetWorld(*player))
            return;
        seen.characterOnMoon = player->GetCurrentPlanet() == trip.GetMoon();
        seen.buildingOnMoon = building->GetCurrentPlanet() == trip.GetMoon();
        seen.buildingAhead = (building->GetPlanetPosition() - player->GetPlanetPosition()).Length();
        seen.buildingHeight = HeightAboveTerrain(*building);
        const QVInteriorEntity* made = interior->AsInteriorEntity();
        seen.interiorMade = made && made->GetProcessedMap();
        inPass.Done();
    }, 1800);
    // Turned to the doorway in the middle of the building's south wall (the building's origin).
    play.Step("FacingTheBuilding", [&](QVGameScenario::Pass& inPass) {
        if (steering.Face(*player, *building, QVVector(0.0f, 0.0f, 0.0f), 0.05))
        {
            steering.Release();
            inPass.Done();
        }
    }, 600);
    play.Step("PictureMoonBuilding", [&](QVGameScenario::Pass& inPass) {
        if (capture.Run(inPass.Number(), "MoonBuilding"))
            inPass.Done();
    });
    play.SetStateReader([&] { return trip.DescribeShip(); });
    RunScenario(play, kPassLimit, 3, [&] {
        if (!trip.Observe())
            return false;
        player = trip.GetCharacter();
        return true;
    });

    ASSERT_TRUE(play.IsDone()) << play.Report() << "\n" << trace;
    const QVShuttleFlight::Seen& flown = trip.GetSeen();
    EXPECT_TRUE(flown.boarded);
    EXPECT_TRUE(flown.reachedMoon);
    EXPECT_TRUE(flown.landedStill) << "the shuttle came to rest on the moon's ground";
    EXPECT_GT(flown.landedHeight, -1.0) << "and not through it";
    EXPECT_LT(flown.landedHeight, 2.0);
    EXPECT_TRUE(flown.leftShip);
    EXPECT_TRUE(seen.characterOnMoon) << "the character stands on the moon";
    EXPECT_TRUE(seen.buildingOnMoon);
    EXPECT_LT(std::fabs(seen.buildingHeight), 0.05) << "the building stands on the moon's ground";
    EXPECT_NEAR(seen.buildingAhead, 60.0, 3.0) << "ahead of the character";
    EXPECT_TRUE(seen.interiorMade) << "with its interior";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;

    ASSERT_EQ(capture.GetShots().size(), 1u) << trace;
    const QVTestImage& picture = capture.GetShots().front().second;
    ASSERT_EQ(picture.mWidth, kWidth);
    ASSERT_EQ(picture.mHeight, kHeight);
    // The hull's pixels, and how many of them lie in the middle third of the picture's width.
    int hull = 0;
    int middle = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const uint8_t* pixel = &picture.mRGBA[(static_cast<size_t>(y) * kWidth + x) * 4];
            if (!IsHullColour(pixel[0], pixel[1], pixel[2]))
                continue;
            ++hull;
            middle += x >= kWidth / 3 && x < 2 * kWidth / 3 ? 1 : 0;
        }
    }
    // From 60 m the hull covers some 50 pixels of the small window.
    EXPECT_GT(hull, 25) << "the building's hull is in the picture";
    EXPECT_GT(middle, hull * 3 / 4) << "in its middle, ahead of the character";
}
