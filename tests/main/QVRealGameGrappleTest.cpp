// The grapple hook of the character's starting kit, used through the keys: the character looks a
// little down at the ground ahead and holds the grapple key. The hook's line grows toward the
// spot it was shot at, as fast as its growth rule says, then anchors there and pulls the
// character toward it; letting go of the key releases the hook and its beam.
//
// The main thread runs on a fixed test clock (1/60 s a pass, no frame-rate limit), so times and
// distances do not depend on how busy the machine is.

#include "main/QVFixedClockGameTest.h"
#include "main/QVGameScenario.h"
#include "main/QVScenarioSteps.h"

#include "entities/components/QVSceneComponents.h"
#include "entities/components/gadgets/QVGrappleHookComponent.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace
{
constexpr uint32_t kGrappleVirtualKeyDown = 0x28;
constexpr uint16_t kGrappleScanCodeDown = 0x50;
constexpr uint16_t kScanCodeG = 0x22;
constexpr int kGrapplePassLimit = 3000;

// The hook the character holds: the scene's only grapple record.
QVGrappleHookComponent* Hook()
{
    auto& records = Scene().GetComponents().mGrappleHook.GetRecords();
    return records.GetCount() == 1 ? &records[0] : nullptr;
}

// The distance from the character's feet to the hook's anchor, both in the planet's frame; -1
// without an anchor.
double DistanceToAnchor(QVEntity& inCharacter, const QVGrappleHookComponent& inHook)
{
    QVPreciseVector anchor;
    QVVector normal;
    if (!inHook.GetHitPosition(inCharacter, anchor, normal))
        return -1.0;
    return (anchor - inCharacter.GetPlanetPosition()).Length();
}

using QVGrappleGameTest = QVFixedClockGameTest;
} // namespace

TEST_F(QVGrappleGameTest, TheHookShootsAnchorsPullsTheCharacterAndLetsGoWithTheKey)
{
    struct
    {
        int shotPass = 0;
        int pullPass = 0;
        float anchorDistanceAtPull = 0.0f;
        bool beamWhileShooting = false;
        double distanceBefore = 0.0;
        double distanceAfter = 0.0;
        double moved = 0.0;
        int releasedState = -1;
        bool beamGone = false;
    } seen;
    QVEntity* player = nullptr;
    QVGrappleHookComponent* hook = nullptr;
    QVID beamID;
    QVPreciseVector startPosition;

    QVGameScenario steps;
    steps.Step("Settling", QVStandsStill(player, 30, [] { PostArrowKey(kGrappleVirtualKeyDown, kGrappleScanCodeDown, true); }),
               kGrapplePassLimit - 1200);
    // Six passes of the look-down key: about 7 degrees, so the line meets the ground ahead.
    steps.Step("LookingDown", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 6)
        {
            PostArrowKey(kGrappleVirtualKeyDown, kGrappleScanCodeDown, false);
            PostLetterKey('G', kScanCodeG, true);
            inPass.Done();
        }
    });
    steps.Step("Shooting", [&](QVGameScenario::Pass& inPass) {
        if (hook->mState == QVGrappleHookComponent::QV_SHOOTING && !seen.shotPass)
            seen.shotPass = inPass.Number();
        if (hook->mState == QVGrappleHookComponent::QV_SHOOTING && hook->mBeamID.IsValid())
            seen.beamWhileShooting = Gameplay().FindEntity(hook->mBeamID) != nullptr;
        if (hook->mState == QVGrappleHookComponent::QV_PULLING)
        {
            seen.pullPass = inPass.Number();
            seen.anchorDistanceAtPull = hook->mTargetDistance;
            seen.distanceBefore = DistanceToAnchor(*player, *hook);
            startPosition = player->GetPlanetPosition();
            inPass.Done();
        }
    }, 240);
    // A second of pulling with the key held.
    steps.Step("Pulling", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 60)
        {
            seen.distanceAfter = DistanceToAnchor(*player, *hook);
            seen.moved = (player->GetPlanetPosition() - startPosition).Length();
            beamID = hook->mBeamID;
            PostLetterKey('G', kScanCodeG, false);
            inPass.Done();
        }
    });
    steps.Step("LettingGo", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 3)
        {
            seen.releasedState = hook->mState;
            const QVEntity* beam = beamID.IsValid() ? Gameplay().FindEntity(beamID) : nullptr;
            seen.beamGone = beamID.IsValid() && (!beam || beam->IsMarkedForDestruction());
            inPass.Done();
        }
    });
    steps.SetStateReader([&] {
        if (!player || !hook)
            return std::string("no character or hook yet");
        std::ostringstream state;
        QVEntity* target = hook->mTargetID.IsValid() ? Gameplay().FindEntity(hook->mTargetID) : nullptr;
        const QVPreciseVector p = player->GetPlanetPosition();
        state << "hook state " << hook->mState << ", beam " << hook->mBeamLength << " of " << hook->mTargetDistance
              << ", anchor " << DistanceToAnchor(*player, *hook) << " away on " << (target ? target->GetName().c_str() : "nothing")
              << ", character at " << p.x << " " << p.y << " " << p.z;
        return state.str();
    });
    RunScenario(steps, kGrapplePassLimit, 3, [&] {
        player = FindEntity(Scene(), "QVPlayer");
        hook = Hook();
        return player && hook;
    });

    ASSERT_TRUE(steps.IsDone()) << steps.Report();
    EXPECT_TRUE(seen.beamWhileShooting) << "the beam entity lives while the line flies";
    // The line reaches the anchor when speed x max(t^2, t) passes the distance by 2: at 30 units a
    // second below a second of flight, as the hook's settings give.
    const float reach = seen.anchorDistanceAtPull + 2.0f;
    const double flight = reach < 30.0f ? reach / 30.0 : std::sqrt(reach / 30.0);
    EXPECT_NEAR((seen.pullPass - seen.shotPass) / 60.0, flight, 3.0 / 60.0)
        << "anchor " << seen.anchorDistanceAtPull << " away";
    EXPECT_GT(seen.anchorDistanceAtPull, 4.0f);
    EXPECT_LT(seen.distanceAfter, seen.distanceBefore * 0.6) << "pulled toward the anchor";
    EXPECT_GT(seen.moved, 2.0);
    EXPECT_EQ(seen.releasedState, QVGrappleHookComponent::QV_IDLE);
    EXPECT_TRUE(seen.beamGone);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
