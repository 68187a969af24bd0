// The loading wait of the real game, and the vehicle key's one rule. After the start on the planet
// and after a load the game holds still, paused, in its loading phase, until the terrain's heights
// and collision are under the player's character; then it goes on, the character standing on the
// ground. The wait is bounded in seconds (option "LoadingWaitLimit"), and one that runs out says
// so in the log. The vehicle key (F) boards the shuttle near it, leaves it near the ground, and
// does nothing else.
//
// The main thread runs on a fixed test clock (1/60 s a pass, no frame-rate limit), so the waits'
// seconds and the walks' distances do not depend on how busy the machine is.

#include "common/QVTestSupport.h"
#include "main/QVFixedClockGameTest.h"
#include "main/QVGameScenario.h"
#include "main/QVGameTestFiles.h"
#include "main/QVScenarioSteps.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace
{

// The passes a run may take at most: the start's terrain comes within a few hundred.
constexpr int kLoadingWaitPassLimit = 2400;

// The distance between two points of the planet's frame along the ground: the part of their
// difference across the way up at the first.
double AlongGround(const QVPreciseVector& inFrom, const QVPreciseVector& inTo)
{
    const QVPreciseVector up = inFrom.Unit();
    const QVPreciseVector step = inTo - inFrom;
    return (step - up * step.Dot(up)).Length();
}

class QVLoadingWaitTest : public QVFixedClockGameTest
{
protected:
    // Runs the game; each pass moves the clock 1/60 s and calls inWork(pass, character), which
    // answers true once the test is done (the game then ends).
    void RunUntilDone(const std::function<bool(int, QVEntity&)>& inWork)
    {
        for (int pass = 1; pass <= kLoadingWaitPassLimit; ++pass)
        {
            gPassWork[pass] = [this, pass, inWork] {
                QVEntity* player = Gameplay().GetCurrentScene() ? FindEntity(Scene(), "QVPlayer") : nullptr;
                if (mDone || !player)
                    return;
                mDone = inWork(pass, *player);
                if (mDone)
                    EndAfterPass(pass);
            };
        }
        RunGame(kLoadingWaitPassLimit, 3);
    }

    // Runs the game through the scenario, the character found at each pass into outPlayer; the
    // game ends once the scenario is over.
    void RunUntilOver(QVGameScenario& ioScenario, QVEntity*& outPlayer)
    {
        RunUntilDone([&](int inPass, QVEntity& inPlayer) {
            outPlayer = &inPlayer;
            ioScenario.Run(inPass);
            return ioScenario.IsOver();
        });
    }

    bool mDone = false;
};
} // namespace

// The game starts on the planet before the terrain there is made: it reports loading and holds
// still, paused, through the wait (the walking key held meanwhile does not move the character),
// and goes on once the character stands on the ground, not under it; standing there it does not
// slide afterwards.
TEST_F(QVLoadingWaitTest, TheStartHoldsTheCharacterStillUntilItStandsOnTheGround)
{
    constexpr int kWalkKeyReleasePass = 8;
    struct
    {
        bool waitingFirst = false;
        bool pausedThroughout = true;
        bool reportedLoading = false;
        bool percentInRange = true;
        QVPreciseVector first;
        double movedWhileWaiting = 0.0;
        int endedAt = 0;
        bool busyAtEnd = true;
        double heightAtEnd = 1e9;
        QVPreciseVector atEnd;
        double heightLater = 1e9;
        double slid = 1e9;
        double lowestLater = 1e9;
    } seen;
    RunUntilDone([&](int inPass, QVEntity& inPlayer) {
        const bool waiting = IsWaitingForLoading();
        if (inPass == 1)
        {
            seen.waitingFirst = waiting;
            seen.first = inPlayer.GetPlanetPosition();
        }
        // The walking key pressed and let go while the game waits: the wait lasts longer than
        // these few passes however fast the machine (the terrain comes through several round
        // trips of the render and generation contexts), which the test asserts below.
        if (inPass == 2)
            PostLetterKey('W', kScanCodeW, true);
        if (inPass == kWalkKeyReleasePass)
            PostLetterKey('W', kScanCodeW, false);
        if (waiting)
        {
            seen.pausedThroughout = seen.pausedThroughout && Gameplay().IsPaused();
            seen.reportedLoading = seen.reportedLoading || Gameplay().IsLoadingBusy();
            const float percent = Gameplay().GetLoadingPercent();
            seen.percentInRange = seen.percentInRange && percent >= 0.0f && percent <= 1.0f;
            seen.movedWhileWaiting = std::max(seen.movedWhileWaiting, AlongGround(seen.first, inPlayer.GetPlanetPosition()));
            return inPass >= kLoadingWaitPassLimit - 200;
        }
        if (!seen.endedAt)
        {
            seen.endedAt = inPass;
            seen.busyAtEnd = Gameplay().IsLoadingBusy();
            seen.heightAtEnd = HeightAboveTerrain(inPlayer);
            seen.atEnd = inPlayer.GetPlanetPosition();
        }
        seen.lowestLater = std::min(seen.lowestLater, HeightAboveTerrain(inPlayer));
        if (inPass < seen.endedAt + 120)
            return false;
        seen.heightLater = HeightAboveTerrain(inPlayer);
        seen.slid = AlongGround(seen.atEnd, inPlayer.GetPlanetPosition());
        return true;
    });

    EXPECT_TRUE(seen.waitingFirst) << "the game starts in its loading wait";
    ASSERT_GT(seen.endedAt, kWalkKeyReleasePass) << "the wait ended (after the walking key was let go)\n" << mLog;
    EXPECT_TRUE(seen.pausedThroughout) << "held still: paused all through the wait";
    EXPECT_TRUE(seen.reportedLoading) << "the game reported loading";
    EXPECT_TRUE(seen.percentInRange);
    EXPECT_LT(seen.movedWhileWaiting, 0.05) << "the character did not move along the ground while it waited";
    EXPECT_FALSE(seen.busyAtEnd) << "the loading phase was over when the wait ended";
    EXPECT_GT(seen.heightAtEnd, -0.05) << "on the ground, not under it, when the wait ended";
    EXPECT_LT(seen.heightAtEnd, 0.6);
    EXPECT_LT(seen.slid, 0.1) << "standing still, it does not slide once the game goes on";
    EXPECT_GT(seen.lowestLater, -0.6) << "nor sink into the ground";
    EXPECT_LT(std::fabs(seen.heightLater), 0.6);
    EXPECT_EQ(Count("Loading (start): the game holds still until the terrain is under the player"), 1u);
    EXPECT_EQ(Count("Loading (start) done after"), 1u);
    EXPECT_EQ(Count("ran out"), 0u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// A load makes the terrain anew, and the loaded game waits as the start does: paused until the
// ground is under the character again, then it goes on with the character on the ground. With a
// limit shorter than the terrain takes ("LoadingWaitLimit"), the wait runs out, says so in the
// log, and the game goes on; the engine still keeps the character from falling through the
// planet while its ground comes.
TEST_F(QVLoadingWaitTest, ALoadWaitsForTheGroundAndAWaitThatRunsOutSaysSo)
{
    struct
    {
        bool waitingAfterLoad = false;
        bool pausedAfterLoad = false;
        int loadWaitPasses = 0;
        QVPreciseVector atSave;
        double heightAfterLoad = 1e9;
        double movedByLoad = 1e9;
        bool pausedAfterWait = true;
        bool waitingAfterShortLoad = false;
        int shortWaitPasses = 0;
        bool pausedAfterShortWait = true;
        double lowestAfterShortWait = 1e9;
    } seen;
    const std::filesystem::path save = mFolder.GetPath() / "UserData" / "Wait.sav";
    QVEntity* player = nullptr;
    const auto script = [] { return Gameplay().GetScript(); };
    QVGameScenario loads;
    // The start's wait is over and the character has stood on the ground for a while.
    loads.Step("Starting", QVStandsStill(player, 30, [&] {
                   seen.atSave = player->GetPlanetPosition();
                   EXPECT_TRUE(script()->RunString("System.SaveGame('Wait.sav')"));
               }),
               kLoadingWaitPassLimit - 600);
    loads.Step("Saved", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 2)
        {
            EXPECT_TRUE(QVWaitUntil([&save] { return std::filesystem::exists(save); }));
            EXPECT_TRUE(script()->RunString("System.LoadGame('Wait.sav')"));
            inPass.Done();
        }
    });
    loads.Step(
        "Loaded",
        [&](QVGameScenario::Pass& inPass) {
            if (inPass.At() == 1)
            {
                seen.waitingAfterLoad = IsWaitingForLoading();
                seen.pausedAfterLoad = Gameplay().IsPaused();
            }
            if (inPass.At() >= 1 && !IsWaitingForLoading())
            {
                seen.loadWaitPasses = inPass.At();
                seen.heightAfterLoad = HeightAboveTerrain(*player);
                seen.movedByLoad = AlongGround(seen.atSave, player->GetPlanetPosition());
                inPass.Done();
            }
        },
        1201);
    loads.Step("Waited", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 30)
        {
            seen.pausedAfterWait = Gameplay().IsPaused();
            // The wait may last 50 ms: far shorter than the terrain takes to come.
            EXPECT_TRUE(script()->RunString("Options.LoadingWaitLimit = 0.05 System.LoadGame('Wait.sav')"));
            inPass.Done();
        }
    });
    loads.Step("LoadedShort", [&](QVGameScenario::Pass& inPass) {
        const int at = inPass.At();
        if (at == 1)
            seen.waitingAfterShortLoad = IsWaitingForLoading();
        if (at >= 1 && !IsWaitingForLoading() && !seen.shortWaitPasses)
            seen.shortWaitPasses = at;
        if (!seen.shortWaitPasses)
        {
            if (at > 600)
                inPass.Fail();
            return;
        }
        if (at == seen.shortWaitPasses + 1)
            seen.pausedAfterShortWait = Gameplay().IsPaused();
        seen.lowestAfterShortWait = std::min(seen.lowestAfterShortWait, HeightAboveTerrain(*player));
        if (at >= seen.shortWaitPasses + 300)
            inPass.Done();
    });
    RunUntilOver(loads, player);

    ASSERT_TRUE(loads.Reached("LoadedShort")) << loads.Report() << mLog;
    EXPECT_TRUE(seen.waitingAfterLoad) << "the loaded game waits";
    EXPECT_TRUE(seen.pausedAfterLoad) << "held still";
    EXPECT_GT(seen.loadWaitPasses, 3) << "until the ground is back, not at once";
    // The loaded character stands where it stood on the terrain's collision when it was saved;
    // the body's hull starts a quarter of its height above the feet (less its margin).
    EXPECT_LT(std::fabs(seen.heightAfterLoad), 0.6) << "then goes on with the character on the ground";
    EXPECT_LT(seen.movedByLoad, 0.1) << "where it was saved";
    EXPECT_FALSE(seen.pausedAfterWait) << "and runs";
    EXPECT_EQ(Count("Loading (load): the game holds still until the terrain is under the player"), 2u);
    EXPECT_EQ(Count("Loading (load) done after"), 1u);

    EXPECT_TRUE(seen.waitingAfterShortLoad);
    EXPECT_GT(seen.shortWaitPasses, 0);
    EXPECT_LT(seen.shortWaitPasses, 10) << "the short wait ran out at its limit";
    EXPECT_FALSE(seen.pausedAfterShortWait) << "and the game went on";
    EXPECT_EQ(Count("Loading (load): the wait ran out after"), 1u) << mLog;
    EXPECT_EQ(Count("the game goes on without the terrain under the player"), 1u);
    EXPECT_GT(seen.lowestAfterShortWait, -0.6) << "the character did not fall into the planet while its ground came";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The vehicle key does one thing a player can predict. Away from the shuttle (beyond its 10 m)
// it does nothing: the character stays the player where it stands. Near the shuttle it boards
// it. In the shuttle high above the ground it refuses to leave, and says why in the log: the
// character would be let go where nothing holds it; so does a shuttle out in space.
TEST_F(QVLoadingWaitTest, TheVehicleKeyBoardsNearTheShuttleAndLeavesOnlyNearTheGround)
{
    struct
    {
        float awayDistance = 0.0f;
        QVPreciseVector beforeKey;
        double movedByKey = 1e9;
        bool stillCharacter = false;
        bool characterDriven = false;
        bool shipParkedBefore = false;
        bool shipPassiveBefore = false;
        bool shipUnchanged = false;
        float backDistance = 1e9f;
        bool boarded = false;
        double aloftHeight = 0.0;
        bool stillInShip = false;
        bool characterStillInside = false;
        bool leftInSpace = true;
    } seen;
    QVEntity* player = nullptr;
    QVVehicleActor* ship = nullptr;
    QVGameScenario keys;
    // Back, away from the shuttle ahead on the right, for two and a half seconds.
    keys.Step("Settling", QVStandsStill(player, 30, [] { PostLetterKey('S', kScanCodeS, true); }), kLoadingWaitPassLimit - 900);
    keys.Step("WalkingAway", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 150)
            PostLetterKey('S', kScanCodeS, false);
        if (inPass.At() == 200)
        {
            seen.awayDistance = player->GetLocalDistanceTo(*ship);
            seen.beforeKey = player->GetPlanetPosition();
            seen.shipParkedBefore = ship->IsParked();
            seen.shipPassiveBefore = ship->IsPhysicsPassive();
            PostLetterKey('F', kScanCodeF, true);
            inPass.Done();
        }
    });
    keys.Step("PressingAway", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 3)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() == 20)
        {
            seen.movedByKey = (player->GetPlanetPosition() - seen.beforeKey).Length();
            seen.stillCharacter = Scene().GetPlayerControlledActor() == player && Scene().GetPlayerCameraActor() == player;
            seen.characterDriven = player->IsPhysicsDriven();
            seen.shipUnchanged = ship->IsParked() == seen.shipParkedBefore && seen.shipParkedBefore &&
                                 ship->IsPhysicsPassive() == seen.shipPassiveBefore && !ship->IsPhysicsDriven();
            PostLetterKey('W', kScanCodeW, true);
            inPass.Done();
        }
    });
    keys.Step("WalkingBack", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 150)
            PostLetterKey('W', kScanCodeW, false);
        if (inPass.At() == 200)
        {
            seen.backDistance = player->GetLocalDistanceTo(*ship);
            PostLetterKey('F', kScanCodeF, true);
            inPass.Done();
        }
    });
    keys.Step("Boarding", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 3)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() == 10)
        {
            seen.boarded = Scene().GetPlayerControlledActor() == ship;
            if (!seen.boarded)
            {
                inPass.Fail();
                return;
            }
            // Up for three seconds at the climbing speed (4 m/s).
            PostKey(kVirtualKeySpace, kScanCodeSpace, true);
            inPass.Done();
        }
    });
    keys.Step("Climbing", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 180)
        {
            PostKey(kVirtualKeySpace, kScanCodeSpace, false);
            seen.aloftHeight = HeightAboveTerrain(*ship);
            PostLetterKey('F', kScanCodeF, true);
            inPass.Done();
        }
    });
    keys.Step("PressingAloft", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 3)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() == 20)
        {
            seen.stillInShip = Scene().GetPlayerControlledActor() == ship && Scene().GetPlayerCameraActor() == ship;
            seen.characterStillInside = player->IsPhysicsDisabled();
            // The other shuttle, hovering out in space by the viewer's seat: nobody is let out
            // there either.
            QVScript& script = *Gameplay().GetScript();
            EXPECT_TRUE(script.RunString("__leftInSpace = QVLeaveShip(StartScene.Shuttle, StartScene.Player)"));
            seen.leftInSpace = script.GetGlobal("__leftInSpace").AsBool(true);
            inPass.Done();
        }
    });
    RunUntilDone([&](int inPass, QVEntity& inPlayer) {
        player = &inPlayer;
        QVEntity* lander = FindEntity(Scene(), "Lander");
        ship = lander ? lander->AsVehicleActor() : nullptr;
        if (!ship)
            return false;
        keys.Run(inPass);
        return keys.IsOver();
    });

    ASSERT_TRUE(keys.IsDone()) << keys.Report() << mLog;
    EXPECT_GT(seen.awayDistance, 10.0f) << "the walk took the character out of the shuttle's reach";
    EXPECT_LT(seen.movedByKey, 0.05) << "the key away from the shuttle moved nobody";
    EXPECT_TRUE(seen.stillCharacter) << "and the character is still the player";
    EXPECT_TRUE(seen.characterDriven);
    EXPECT_TRUE(seen.shipUnchanged) << "the shuttle stays parked";
    EXPECT_LT(seen.backDistance, 10.0f);
    EXPECT_TRUE(seen.boarded) << "near the shuttle the key boards it";
    EXPECT_GT(seen.aloftHeight, 8.0) << "the shuttle climbed well above the ground";
    EXPECT_TRUE(seen.stillInShip) << "the key aloft did not leave the shuttle";
    EXPECT_TRUE(seen.characterStillInside);
    EXPECT_EQ(Count("Leaving the ship refused: it is"), 1u) << mLog;
    EXPECT_FALSE(seen.leftInSpace) << "out in space the shuttle is not left either";
    EXPECT_EQ(Count("Leaving the ship refused: "), 2u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
