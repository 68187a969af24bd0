// The auto aim in the running game, played with a gamepad: a (virtual) game controller is plugged
// in before the game starts. The character turns with the arrow keys until the walker (an aim
// target) is straight ahead; while the keyboard and mouse are in use nothing is aimed at. A push
// of the right stick puts the gamepad in use: the walker becomes the target, the blaster in the
// character's hand turns toward it, and the character keeps turning after it as it walks, with
// no key held.
//
// The main thread runs on a fixed test clock (1/60 s a pass, no frame-rate limit), so turns do
// not depend on how busy the machine is.

#include "main/QVFixedClockGameTest.h"
#include "main/QVGameScenario.h"
#include "main/QVScenarioSteps.h"

#include "common/QVVirtualGamepad.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/components/aim/QVAutoAimComponent.h"
#include "entities/components/holding/QVItemHoldingComponent.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "shell/QVInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr uint32_t kVirtualKeyLeft = 0x25;
constexpr uint16_t kScanCodeLeft = 0x4B;
constexpr uint32_t kVirtualKeyRight = 0x27;
constexpr uint16_t kScanCodeRight = 0x4D;
constexpr int kAutoAimPassLimit = 3000;
constexpr double kPi = 3.14159265358979;

QVAutoAimComponent* AutoAimOf(const QVEntity& inPlayer)
{
    return Scene().GetComponents().mAutoAim.Get(inPlayer.GetID());
}

QVEntity* HeldWeapon(const QVEntity& inPlayer)
{
    const QVItemHoldingComponent* holding = Scene().GetComponents().mItemHolding.Get(inPlayer.GetID());
    return holding ? holding->FindShownEntity(QVEnum("WEAPON")) : nullptr;
}

// The angle in degrees between the direction and the line from the point to the target's centre
// (both in the frame of the target's worldspace).
double DegreesOff(const QVVector& inDirection, const QVPreciseVector& inFrom, QVEntity& inTarget)
{
    const QVPreciseVector centre = inTarget.GetBoundsInWorldspace(inTarget.GetPlanet()).mCenter;
    const QVVector toTarget = QVVector(centre - inFrom).Unit();
    const double cosine = std::clamp(static_cast<double>(inDirection.Unit().Dot(toTarget)), -1.0, 1.0);
    return std::acos(cosine) * 180.0 / kPi;
}

// The angle in radians between two directions, exact for small angles too (acos of a float dot
// product is not: its rounding alone reads as a few tenths of a milliradian).
double AngleBetween(const QVVector& inA, const QVVector& inB)
{
    const QVPreciseVector a(inA), b(inB);
    const QVPreciseVector cross(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    return std::atan2(cross.Length(), a.Dot(b));
}

using QVAutoAimGameTest = QVFixedClockGameTest;
} // namespace

TEST_F(QVAutoAimGameTest, WithTheGamepadInUseTheWeaponAndTheCharacterTurnTowardTheWalker)
{
    QVVirtualGamepad gamepad;
    ASSERT_TRUE(gamepad.IsPlugged());
    struct
    {
        bool targetWithoutGamepad = false;
        bool gamepadInUse = false;
        bool walkerChosen = false;
        double weaponOffBest = 1e9;
        double cameraOffAtBest = 0.0;
        double turned = 0.0;
        float lowestFacing = 1.0f;
    } seen;
    QVEntity* player = nullptr;
    QVEntity* walker = nullptr;
    QVVector forwardBefore;
    uint32_t heldKey = 0;
    const auto release = [&] {
        if (heldKey == kVirtualKeyLeft)
            PostArrowKey(kVirtualKeyLeft, kScanCodeLeft, false);
        if (heldKey == kVirtualKeyRight)
            PostArrowKey(kVirtualKeyRight, kScanCodeRight, false);
        heldKey = 0;
    };
    const auto facing = [&] { return QVAutoAimComponent::Look(*player, *walker); };

    QVGameScenario steps;
    steps.Step("Settling", QVStandsStill(player, 30, [] {}), kAutoAimPassLimit - 1200);
    // The arrow keys turn the character until the walker is within a few degrees of straight
    // ahead; the keyboard is in use, so the auto aim picks nothing.
    steps.Step("TurningToTheWalker", [&](QVGameScenario::Pass& inPass) {
        const QVAutoAimComponent* aim = AutoAimOf(*player);
        seen.targetWithoutGamepad = seen.targetWithoutGamepad || (aim && aim->mTargetID.IsValid());
        const QVAutoAimComponent::Sight sight = facing();
        if (sight.mFacing > 0.995f)
        {
            release();
            inPass.Done();
            return;
        }
        const uint32_t wanted = sight.mDirection.x > 0.0f ? kVirtualKeyRight : kVirtualKeyLeft;
        if (wanted != heldKey)
        {
            release();
            PostArrowKey(wanted, wanted == kVirtualKeyRight ? kScanCodeRight : kScanCodeLeft, true);
            heldKey = wanted;
        }
    }, 900);
    // A short push of the right stick: the gamepad is in use from then on (until the mouse moves).
    steps.Step("PushingTheStick", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 1)
            gamepad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 16000);
        if (inPass.At() == 3)
            gamepad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
        if (inPass.At() >= 4 && RunningGame().GetInput().IsGamepadInUse())
        {
            seen.gamepadInUse = true;
            forwardBefore = player->GetOrientation().GetForward();
            inPass.Done();
        }
    }, 60);
    // Three seconds with no input: the auto aim holds the walker.
    steps.Step("Aiming", [&](QVGameScenario::Pass& inPass) {
        const QVAutoAimComponent* aim = AutoAimOf(*player);
        seen.walkerChosen = seen.walkerChosen || (aim && aim->mTargetID == walker->GetID());
        seen.lowestFacing = std::min(seen.lowestFacing, facing().mFacing);
        if (const QVEntity* weapon = HeldWeapon(*player))
        {
            const QVTransform& world = weapon->GetOrientation();
            const double off = DegreesOff(world.GetForward(), world.mTranslation, *walker);
            if (inPass.At() > 10 && off < seen.weaponOffBest)
            {
                seen.weaponOffBest = off;
                seen.cameraOffAtBest = DegreesOff(player->GetOrientation().GetForward(), world.mTranslation, *walker);
            }
        }
        // The turn, summed pass by pass (the walker may turn back at a waypoint).
        const QVVector forward = player->GetOrientation().GetForward();
        seen.turned += AngleBetween(forward, forwardBefore);
        forwardBefore = forward;
        if (inPass.At() == 180)
            inPass.Done();
    });
    steps.SetStateReader([&] {
        if (!player || !walker)
            return std::string("no character or walker yet");
        const QVAutoAimComponent::Sight sight = facing();
        const QVAutoAimComponent* aim = AutoAimOf(*player);
        return "walker at facing " + std::to_string(sight.mFacing) + ", " + std::to_string(sight.mDistance) +
               " away" + (aim && aim->mTargetID.IsValid() ? ", targeted" : "") +
               ", gamepad slot " + std::to_string(RunningGame().GetInput().GetGamepadIndex()) +
               (RunningGame().GetInput().IsGamepadInUse() ? " in use" : "");
    });
    RunScenario(steps, kAutoAimPassLimit, 3, [&] {
        player = FindEntity(Scene(), "QVPlayer");
        walker = FindEntity(Scene(), "Walker");
        return player && walker;
    });

    ASSERT_TRUE(steps.IsDone()) << steps.Report();
    EXPECT_FALSE(seen.targetWithoutGamepad) << "nothing is aimed at while the keyboard is in use";
    EXPECT_TRUE(seen.gamepadInUse);
    EXPECT_TRUE(seen.walkerChosen);
    // The weapon points at the walker's centre (the camera looks past it: it sits higher and
    // the walker keeps walking).
    EXPECT_LT(seen.weaponOffBest, 2.0);
    EXPECT_LT(seen.weaponOffBest, seen.cameraOffAtBest);
    // The walker walks across the view and the character turns after it, keeping it in the
    // auto aim's cone with no key held.
    EXPECT_GT(seen.turned, 0.03) << "radians";
    EXPECT_GT(seen.lowestFacing, 0.95f);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
