// The elevator at the outpost's entrance, used through the keys: the character walks south, then
// east into the elevator's beam, where it floats and the beam's damping stops it; looking up and walking forward lifts it to the
// top of the beam's column; walking out sideways lets it down on the ground again.
//
// The main thread runs on a fixed test clock (1/60 s a pass, no frame-rate limit), so speeds and
// distances do not depend on how busy the machine is.

#include "main/QVFixedClockGameTest.h"
#include "main/QVGameScenario.h"
#include "main/QVScenarioSteps.h"

#include "entities/components/QVSceneComponents.h"
#include "entities/components/gadgets/QVElevatorBeamComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/actor/QVPhysicsActor.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace
{
constexpr int kElevatorPassLimit = 4000;

QVElevatorBeamComponent* Beam(const QVEntity& inElevator)
{
    return Scene().GetComponents().mElevatorBeam.Get(inElevator.GetID());
}

// The character's offset from the elevator's origin in the planet's frame: horizontal distance
// from the beam's axis and height above the origin.
struct Offset
{
    double axis = 0.0;
    double height = 0.0;
};
Offset OffsetFrom(const QVEntity& inCharacter, const QVEntity& inElevator)
{
    const QVPreciseVector d = inCharacter.GetPlanetPosition() - inElevator.GetPlanetPosition();
    return Offset{std::sqrt(d.x * d.x + d.y * d.y), d.z};
}

bool Floats(QVEntity& inCharacter)
{
    QVCharacterActor* character = inCharacter.AsCharacterActor();
    QVPhysicsActor* controller = character ? character->GetActorPhysics() : nullptr;
    return controller && controller->mMode == QVPhysicsActor::QV_MODE_BEAM_HELD;
}

using QVElevatorGameTest = QVFixedClockGameTest;
} // namespace

TEST_F(QVElevatorGameTest, TheCharacterWalksIntoTheBeamRisesToItsTopAndLeavesIt)
{
    struct
    {
        float beamLength = -1.0f;
        float range = -1.0f;
        bool beamEntity = false;
        bool floatsOnEntering = false;
        double fastestInBeam = 0.0;     // horizontal m/s while walking on into the beam
        double fastestDescent = 0.0;    // downward m/s after leaving the column at its top
        double heightAfterFloating = 1e9;
        double axisAfterFloating = 1e9;
        double groundBeforeRising = 0.0;
        double topHeight = -1e9;
        double highestAboveGround = -1e9;
        bool floatsAtTop = false;
        double axisAfterLeaving = 0.0;
        double landedHeight = 1e9;
        bool floatsAfterLanding = true;
        std::set<std::string> heardFloating;
    } seen;
    QVEntity* player = nullptr;
    QVEntity* elevator = nullptr;
    QVGameScenario keys;
    keys.Step("Settling", QVStandsStill(player, 30, [] { PostLetterKey('S', kScanCodeS, true); }), kElevatorPassLimit - 2400);
    // South along the start's column until level with the elevator, then east into its beam.
    keys.Step("WalkingSouth", [&](QVGameScenario::Pass& inPass) {
        if (player->GetPlanetPosition().y <= elevator->GetPlanetPosition().y)
        {
            PostLetterKey('S', kScanCodeS, false);
            PostLetterKey('D', kScanCodeD, true);
            inPass.Done();
        }
    }, 900);
    keys.Step("WalkingIntoTheBeam", [&](QVGameScenario::Pass& inPass) {
        if (Floats(*player))
        {
            seen.floatsOnEntering = OffsetFrom(*player, *elevator).axis < 2.5;
            inPass.Done();
        }
    }, 900);
    // Half a second more with the key held, walked in level: the beam carries it on no faster
    // than it walks (3 m/s), and once the key is let go the damping stops it inside the column.
    QVPreciseVector last;
    keys.Step("WalkingOnInTheBeam", [&](QVGameScenario::Pass& inPass) {
        // A step's first pass is its pass 1: the speed is measured from its second pass on.
        const QVPreciseVector now = player->GetPlanetPosition();
        if (inPass.At() > 1)
        {
            const QVPreciseVector step = now - last;
            seen.fastestInBeam = std::max(seen.fastestInBeam, std::hypot(step.x, step.y) * 60.0);
        }
        last = now;
        if (inPass.At() == 31)
        {
            PostLetterKey('D', kScanCodeD, false);
            inPass.Done();
        }
    });
    // A second in the beam without keys: the character floats, neither falling nor rising much.
    keys.Step("Floating", [&](QVGameScenario::Pass& inPass) {
        AddPlayingSounds(seen.heardFloating);
        if (inPass.At() == 60)
        {
            seen.heightAfterFloating = OffsetFrom(*player, *elevator).height;
            seen.axisAfterFloating = OffsetFrom(*player, *elevator).axis;
            seen.groundBeforeRising = HeightAboveTerrain(*player);
            PostArrowKey(kVirtualKeyUp, kScanCodeUp, true);
            inPass.Done();
        }
    });
    // The look tilted up as far as it goes, then the walking key flies the character upward.
    keys.Step("LookingUp", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 90)
        {
            PostArrowKey(kVirtualKeyUp, kScanCodeUp, false);
            PostLetterKey('W', kScanCodeW, true);
            inPass.Done();
        }
    });
    keys.Step("Rising", [&](QVGameScenario::Pass& inPass) {
        const Offset offset = OffsetFrom(*player, *elevator);
        seen.topHeight = std::max(seen.topHeight, offset.height);
        seen.highestAboveGround = std::max(seen.highestAboveGround, HeightAboveTerrain(*player));
        if (offset.height > 1.5)
        {
            seen.floatsAtTop = Floats(*player);
            PostLetterKey('W', kScanCodeW, false);
            PostLetterKey('D', kScanCodeD, true);
            inPass.Done();
        }
    }, 900);
    keys.Step("Leaving", [&](QVGameScenario::Pass& inPass) {
        const Offset offset = OffsetFrom(*player, *elevator);
        seen.highestAboveGround = std::max(seen.highestAboveGround, HeightAboveTerrain(*player));
        if (offset.axis > 4.0)
        {
            PostLetterKey('D', kScanCodeD, false);
            seen.axisAfterLeaving = offset.axis;
            inPass.Done();
        }
    }, 900);
    // Out of the column gravity takes the character down to the ground again.
    keys.Step("Landing", [&](QVGameScenario::Pass& inPass) {
        const QVPreciseVector now = player->GetPlanetPosition();
        if (inPass.At() > 1)
            seen.fastestDescent = std::max(seen.fastestDescent, (last.z - now.z) * 60.0);
        last = now;
        if (inPass.At() == 240)
        {
            seen.landedHeight = HeightAboveTerrain(*player);
            seen.floatsAfterLanding = Floats(*player);
            if (const QVElevatorBeamComponent* beam = Beam(*elevator))
            {
                seen.beamLength = beam->mBeamLength;
                seen.range = beam->mRange;
                seen.beamEntity = beam->mBeamID.IsValid() && Gameplay().FindEntity(beam->mBeamID) != nullptr;
            }
            inPass.Done();
        }
    });
    keys.SetStateReader([&] {
        if (!player || !elevator)
            return std::string("no character or elevator yet");
        const QVPreciseVector p = player->GetPlanetPosition(), e = elevator->GetPlanetPosition();
        const Offset offset = OffsetFrom(*player, *elevator);
        return "character at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
               "), elevator at (" + std::to_string(e.x) + ", " + std::to_string(e.y) + ", " + std::to_string(e.z) +
               "), " + std::to_string(offset.axis) + " from the axis, " + std::to_string(offset.height) +
               " above the origin, " + std::to_string(HeightAboveTerrain(*player)) + " above the ground" +
               (Floats(*player) ? ", floating" : "") + ", elevator at stage " +
               std::to_string(elevator->GetLifecycleStage()) +
               (Beam(*elevator) ? ", beam length " + std::to_string(Beam(*elevator)->mBeamLength) + ", player " +
                                      std::to_string(Beam(*elevator)->mPlayerDistance) + " away"
                                : std::string(", no beam record"));
    });
    RunScenario(keys, kElevatorPassLimit, 3, [&] {
        player = FindEntity(Scene(), "QVPlayer");
        elevator = FindEntity(Scene(), "Elevator");
        return player && elevator;
    });

    ASSERT_TRUE(keys.IsDone()) << keys.Report();
    EXPECT_TRUE(seen.floatsOnEntering) << "held by the beam as it walks in";
    EXPECT_LT(seen.fastestInBeam, 3.6) << "walked on in the beam, no faster than it walks";
    EXPECT_GT(seen.fastestInBeam, 1.0);
    EXPECT_LT(seen.fastestDescent, 2.6) << "let out at the top it comes down gently (2 m/s), not in a fall";
    EXPECT_TRUE(seen.heardFloating.count("ElevatorGravBeam")) << "the beam's hum is heard inside it";
    // On the ground the character's feet are 3 below the elevator's origin; floating, it stays
    // about there.
    EXPECT_NEAR(seen.heightAfterFloating, -3.0, 0.5);
    EXPECT_LT(seen.groundBeforeRising, 0.5);
    EXPECT_LT(seen.axisAfterFloating, 2.5) << "the damping stops it inside the beam";
    EXPECT_TRUE(seen.floatsAtTop);
    EXPECT_GT(seen.topHeight, 1.5) << "up to the top of the column, 2 above the origin";
    EXPECT_LT(seen.topHeight, 3.0);
    EXPECT_GT(seen.highestAboveGround, 4.0);
    EXPECT_GT(seen.axisAfterLeaving, 4.0);
    EXPECT_LT(seen.landedHeight, 0.3) << "back on the ground";
    EXPECT_FALSE(seen.floatsAfterLanding);
    // The beam reaches from its ring, 6 above the ground, down to the ground.
    EXPECT_GT(seen.beamLength, 5.0f);
    EXPECT_LE(seen.beamLength, seen.range);
    EXPECT_TRUE(seen.beamEntity);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
