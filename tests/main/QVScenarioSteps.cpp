/*
 * Builds waiting steps as lambdas that end their step with Done at the first pass where the
 * condition holds. They capture the caller's pointer variable by reference, so it must outlive the
 * scenario and point to a live entity whenever a step runs. Counts kept between passes live in the
 * mutable lambdas themselves.
 */
#include "main/QVScenarioSteps.h"

#include "main/QVRealGameFixture.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"

#include <cmath>
#include <utility>

QVGameScenario::Work QVPlayerIs(QVEntity* const& inCharacter)
{
    return [&inCharacter](QVGameScenario::Pass& inPass) {
        if (Gameplay().GetCurrentScene()->GetPlayerControlledActor() == inCharacter)
            inPass.Done();
    };
}

QVGameScenario::Work QVStandsOnThePlanet(QVEntity* const& inCharacter, int inPasses, bool inLoadingWaitOver,
                                         std::function<void()> inThen)
{
    return [&inCharacter, inPasses, inLoadingWaitOver, then = std::move(inThen)](QVGameScenario::Pass& inPass) {
        // inPasses is only a minimum age of the step: the conditions need to hold at this one
        // pass, not throughout.
        if (ControllerInPlanetWorld(*inCharacter) && inCharacter->GetLifecycleStage() >= 7 && inPass.At() >= inPasses &&
            (!inLoadingWaitOver || !IsWaitingForLoading()))
        {
            then();
            inPass.Done();
        }
    };
}

QVGameScenario::Work QVStandsStill(QVEntity* const& inCharacter, int inPasses, std::function<void()> inThen)
{
    return [&inCharacter, inPasses, then = std::move(inThen), standingSince = 0](QVGameScenario::Pass& inPass) mutable {
        const bool standing = !IsWaitingForLoading() && ControllerInPlanetWorld(*inCharacter) &&
                              inCharacter->GetLifecycleStage() >= 7;
        // Keeps the first pass of the unbroken stand; 0 means not standing, so one bad pass
        // restarts the count. With inPasses 10 and standing since pass 100, the step ends at pass
        // 110.
        standingSince = standing ? (standingSince ? standingSince : inPass.Number()) : 0;
        if (standingSince && inPass.Number() - standingSince >= inPasses)
        {
            then();
            inPass.Done();
        }
    };
}

QVGameScenario::Work QVComesToRest(QVVehicleActor* const& inShip, int inStillPasses, int inGiveUp,
                                   std::function<void(double, bool)> inThen)
{
    return [&inShip, inStillPasses, inGiveUp, then = std::move(inThen), stillPasses = 0,
            lastHeight = 1e9](QVGameScenario::Pass& inPass) mutable {
        const double height = HeightAboveTerrain(*inShip);
        // The starting lastHeight of 1e9 keeps the first pass from counting as still.
        stillPasses = std::fabs(height - lastHeight) < 0.002 ? stillPasses + 1 : 0;
        lastHeight = height;
        if (stillPasses >= inStillPasses || inPass.At() >= inGiveUp)
        {
            then(height, stillPasses >= inStillPasses);
            inPass.Done();
        }
    };
}
