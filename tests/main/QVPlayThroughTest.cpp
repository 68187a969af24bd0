// A scripted play-through of the game as it starts: the player's character on the planet walks
// north for two seconds, jumps, boards the shuttle, takes off, quick-saves and quick-loads. Every
// step is fed as keys through the window layer, as a player's keyboard would; after each one the
// player's position and state are checked against ranges, and three screenshots along the way
// (after the walk, after the take-off, after the load) are compared with reference images.
//
// The pictures must not depend on timing: the main thread's clock is a fixed test clock (1/60 s
// a pass, no frame-rate limit), and the game is paused whenever the test waits for the terrain
// work to end (generation complete, nothing loading, no planet task queued, for several passes
// in a row), so the scene moves only during the fixed passes of the steps. The capture is taken
// through the Print Screen key. The play-through passes with and without a render thread of its
// own, against one reference per picture (scripts/make-reference-images.sh writes them from the
// run without a render thread).

#include "common/QVReferenceImage.h"
#include "common/QVTestSupport.h"
#include "main/QVRealGameFixture.h"
#include "main/QVSettledCapture.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "platform/os/QVOSClock.h"
#include "platform/window/QVOSWindow.h"
#include "platform/window/QVOSWindowMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The window the pictures are taken in.
constexpr int kPlayThroughWidth = 160;
constexpr int kPlayThroughHeight = 90;
// Passes the settled state must hold before a capture, and the passes one wait may take at most.
constexpr int kPlayThroughSettledPasses = 10;
constexpr int kPlayThroughWaitDeadline = 900;
// The whole play-through's passes at most.
constexpr int kPlayThroughPassLimit = 4000;

constexpr uint16_t kPlayThroughScanCodeF5 = 0x3F;
constexpr uint16_t kPlayThroughScanCodeF9 = 0x43;
constexpr uint32_t kPlayThroughVirtualKeyF5 = 0x74;
constexpr uint32_t kPlayThroughVirtualKeyF9 = 0x78;

// A position on the planet in the start site's frame: metres east (x) and north (y) of the
// player's start on the planet's +z pole, and the distance from the planet's centre (z).
struct SitePoint
{
    double east = 0.0;
    double north = 0.0;
    double fromCentre = 0.0;
};

SitePoint PlanetPoint(const QVEntity& inEntity)
{
    const QVPreciseVector position = inEntity.GetPlanetPosition();
    return SitePoint{position.x, position.y, position.Length()};
}

// One step of the play-through: the passes it holds keys for (from its start), and what it
// checks once its passes are done.
enum class Stage
{
    Arriving,
    Settling,
    Resting,
    Walking,
    Jumping,
    Boarding,
    TakingOff,
    Saving,
    Climbing,
    Loading,
    Done,
};

// The player's state after each step, read by the test's checks.
struct Observed
{
    SitePoint start;
    double startHeight = 1e9;
    bool characterIsPlayer = false;
    SitePoint afterWalk;
    double walkHeight = 1e9;
    double shipDistanceAfterWalk = 1e9;
    double crateHeight = 1e9;
    double crateDistance = 1e9;
    double jumpPeak = -1e9;
    double afterJumpHeight = 1e9;
    SitePoint afterJump;
    bool boarded = false;
    bool cameraOnShip = false;
    bool characterStilled = false;
    double shipGroundHeight = 1e9;
    double shipTakeOffHeight = -1e9;
    SitePoint shipAtSave;
    bool quickSaveWritten = false;
    double shipClimbedHeight = -1e9;
    SitePoint shipAfterLoad;
    double shipLoadedHeight = 1e9;
    bool loadedShipIsPlayer = false;
    bool loadedCharacterStilled = false;
    bool loadedShipDriven = false;
    bool pausedByLoad = false;
    int loadWaitPasses = 0;
    double loadedCrateHeight = 1e9;
};

class QVPlayThroughTest : public QVRealGameFixture, public testing::WithParamInterface<uint32_t>
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        // A small generated sky: its six faces are drawn in the first frames.
        UseSmallWindow(kPlayThroughWidth, kPlayThroughHeight, 256);
        UseTestClock(QVOSGetPerformanceFrequency() / 60);
    }
};

// The play-through's driver: a pass at a time, it holds keys, waits for the terrain work, takes
// the screenshots and records what the checks read.
class PlayThrough
{
public:
    PlayThrough(Observed& ioSeen, std::string& ioTrace, QVSettledCapture& ioCapture, std::filesystem::path inQuickSave)
        : mSeen(ioSeen), mTrace(ioTrace), mCapture(ioCapture), mQuickSave(std::move(inQuickSave))
    {
    }

    Stage GetStage() const { return mStage; }
    // Work of the pass.
    void Pass(int inPass);

private:
    void Next(Stage inStage, int inPass)
    {
        mStage = inStage;
        mStageAt = inPass;
        mTrace += "pass " + std::to_string(inPass) + ": stage " + std::to_string(static_cast<int>(inStage)) + "\n";
    }
    Observed& mSeen;
    std::string& mTrace;
    QVSettledCapture& mCapture;
    const std::filesystem::path mQuickSave;
    Stage mStage = Stage::Arriving;
    int mStageAt = 0;
    int mLoadedAt = 0;
    int mPausedAt = 0;
};

void PlayThrough::Pass(int inPass)
{
    QVScene* scene = Gameplay().GetCurrentScene();
    QVEntity* player = scene ? FindEntity(*scene, "QVPlayer") : nullptr;
    QVEntity* ship = scene ? FindEntity(*scene, "Lander") : nullptr;
    if (!player || !ship)
        return;
    const int at = inPass - mStageAt;
    switch (mStage)
    {
    case Stage::Arriving:
        // The start's loading wait is over and the character stands on the terrain: the test then
        // waits, paused, for the terrain work about the start, and runs a second for the character
        // to come to rest on it.
        if (scene->GetPlayerControlledActor() == player && ControllerInPlanetWorld(*player) &&
            player->GetLifecycleStage() >= 7 && !IsWaitingForLoading())
        {
            mSeen.characterIsPlayer = true;
            Next(Stage::Settling, inPass);
        }
        return;
    case Stage::Settling:
        if (mCapture.Run(inPass, std::string()))
            Next(Stage::Resting, inPass);
        return;
    case Stage::Resting:
        if (at == 60)
        {
            mSeen.start = PlanetPoint(*player);
            mSeen.startHeight = HeightAboveTerrain(*player);
            PostLetterKey('W', kScanCodeW, true);
            Next(Stage::Walking, inPass);
        }
        return;
    case Stage::Walking:
        if (at == 120)
            PostLetterKey('W', kScanCodeW, false);
        if (at == 150)
        {
            mSeen.afterWalk = PlanetPoint(*player);
            mSeen.walkHeight = HeightAboveTerrain(*player);
            mSeen.shipDistanceAfterWalk = player->GetLocalDistanceTo(*ship);
            if (QVEntity* crate = FindEntity(*scene, "Surface Crate"))
            {
                mSeen.crateHeight = HeightAboveTerrain(*crate);
                mSeen.crateDistance = player->GetLocalDistanceTo(*crate);
            }
        }
        if (at >= 150 && mCapture.Run(inPass, "PlayThroughWalk"))
        {
            PostKey(kVirtualKeySpace, kScanCodeSpace, true);
            Next(Stage::Jumping, inPass);
        }
        return;
    case Stage::Jumping:
        if (at == 3)
            PostKey(kVirtualKeySpace, kScanCodeSpace, false);
        mSeen.jumpPeak = std::max(mSeen.jumpPeak, HeightAboveTerrain(*player));
        if (at == 90)
        {
            mSeen.afterJumpHeight = HeightAboveTerrain(*player);
            mSeen.afterJump = PlanetPoint(*player);
            PostLetterKey('F', kScanCodeF, true);
            Next(Stage::Boarding, inPass);
        }
        return;
    case Stage::Boarding:
        if (at == 3)
            PostLetterKey('F', kScanCodeF, false);
        if (at == 10)
        {
            mSeen.boarded = scene->GetPlayerControlledActor() == ship;
            mSeen.cameraOnShip = scene->GetPlayerCameraActor() == ship;
            mSeen.characterStilled = player->IsPhysicsDisabled();
            mSeen.shipGroundHeight = HeightAboveTerrain(*ship);
            PostKey(kVirtualKeySpace, kScanCodeSpace, true);
            Next(Stage::TakingOff, inPass);
        }
        return;
    case Stage::TakingOff:
        if (at == 120)
        {
            PostKey(kVirtualKeySpace, kScanCodeSpace, false);
            mSeen.shipTakeOffHeight = HeightAboveTerrain(*ship);
        }
        if (at >= 120 && mCapture.Run(inPass, "PlayThroughTakeOff"))
        {
            mSeen.shipAtSave = PlanetPoint(*ship);
            PostKey(kPlayThroughVirtualKeyF5, kPlayThroughScanCodeF5, true);
            Next(Stage::Saving, inPass);
        }
        return;
    case Stage::Saving:
        if (at == 3)
            PostKey(kPlayThroughVirtualKeyF5, kPlayThroughScanCodeF5, false);
        if (at == 10)
        {
            // The save is written by a background task: the step waits (with a deadline) for it.
            mSeen.quickSaveWritten = QVWaitUntil([this] { return std::filesystem::exists(mQuickSave); });
            // The ship climbs on before the load, so that the load must take it back.
            PostKey(kVirtualKeySpace, kScanCodeSpace, true);
            Next(Stage::Climbing, inPass);
        }
        return;
    case Stage::Climbing:
        if (at == 90)
        {
            PostKey(kVirtualKeySpace, kScanCodeSpace, false);
            mSeen.shipClimbedHeight = HeightAboveTerrain(*ship);
            PostKey(kPlayThroughVirtualKeyF9, kPlayThroughScanCodeF9, true);
            Next(Stage::Loading, inPass);
        }
        return;
    case Stage::Loading:
        if (at == 3)
            PostKey(kPlayThroughVirtualKeyF9, kPlayThroughScanCodeF9, false);
        // The loaded game holds still, paused by its loading wait, for its first frames; the ship
        // in flight needs no ground, so the wait does not wait for the terrain under it. The checks
        // begin once the game goes on by itself.
        if (!mSeen.pausedByLoad)
        {
            mSeen.pausedByLoad = at > 0 && Gameplay().IsPaused();
            mPausedAt = inPass;
            return;
        }
        if (!mLoadedAt)
        {
            if (Gameplay().IsPaused())
                return;
            mLoadedAt = inPass;
            mSeen.loadWaitPasses = inPass - mPausedAt;
        }
        if (inPass == mLoadedAt)
        {
            mSeen.shipAfterLoad = PlanetPoint(*ship);
            mSeen.shipLoadedHeight = HeightAboveTerrain(*ship);
            mSeen.loadedShipIsPlayer =
                scene->GetPlayerControlledActor() == ship && scene->GetPlayerCameraActor() == ship;
            mSeen.loadedCharacterStilled = player->IsPhysicsDisabled();
            mSeen.loadedShipDriven = ship->IsPhysicsDriven();
        }
        if (inPass > mLoadedAt && mCapture.Run(inPass, "PlayThroughLoad"))
        {
            if (QVEntity* crate = FindEntity(*scene, "Surface Crate"))
                mSeen.loadedCrateHeight = HeightAboveTerrain(*crate);
            Next(Stage::Done, inPass);
        }
        return;
    case Stage::Done:
        return;
    }
}

double Distance(const SitePoint& inA, const SitePoint& inB)
{
    return std::hypot(inA.east - inB.east, inA.north - inB.north, inA.fromCentre - inB.fromCentre);
}
} // namespace

TEST_P(QVPlayThroughTest, WalkJumpBoardTakeOffSaveAndLoad)
{
    const uint32_t processors = GetParam();
    Observed seen;
    std::string trace;
    QVSettledCapture capture(mFolder.GetPath(), trace, kPlayThroughSettledPasses, kPlayThroughWaitDeadline);
    PlayThrough play(seen, trace, capture, mFolder.GetPath() / "UserData" / "QuickSave.sav");
    // The window closes two passes after the last step, or at the pass limit.
    int donePass = 0;
    EveryPass(1, kPlayThroughPassLimit, [&](int inPass) {
        if (play.GetStage() != Stage::Done)
            play.Pass(inPass);
        else if (!donePass)
        {
            donePass = inPass;
            EndAfterPass(donePass + 1);
        }
    });
    EndAfterPass(kPlayThroughPassLimit - 1);
    RunSession(processors);

    ASSERT_EQ(play.GetStage(), Stage::Done) << trace << "\n" << mLog;
    // Standing at the start, where the game put the character.
    EXPECT_TRUE(seen.characterIsPlayer);
    EXPECT_LT(std::hypot(seen.start.east, seen.start.north), 1.0);
    EXPECT_LT(std::fabs(seen.startHeight), 0.6) << "standing on the terrain";
    // Two seconds of walking north: at the walking pace (3 m/s), or at the ground speed (6 m/s)
    // where the character runs without the run key.
    const double walked = seen.afterWalk.north - seen.start.north;
    EXPECT_GT(walked, 4.5);
    EXPECT_LT(walked, 12.5);
    EXPECT_LT(std::fabs(seen.afterWalk.east - seen.start.east), 0.5) << "straight ahead";
    EXPECT_LT(std::fabs(seen.walkHeight), 0.6);
    EXPECT_LT(seen.shipDistanceAfterWalk, 10.0) << "the walk ends within boarding distance of the ship";
    EXPECT_GT(seen.shipDistanceAfterWalk, 3.0);
    // The crate beside the start rests on the terrain.
    EXPECT_GT(seen.crateHeight, 0.2);
    EXPECT_LT(seen.crateHeight, 0.9);
    EXPECT_LT(seen.crateDistance, 10.0);
    // The jump lifted the character and it came down again where it stood.
    EXPECT_GT(seen.jumpPeak, 0.6);
    EXPECT_LT(seen.jumpPeak, 2.0);
    EXPECT_LT(std::fabs(seen.afterJumpHeight), 0.6);
    EXPECT_LT(Distance(seen.afterJump, seen.afterWalk), 1.5);
    // Boarded: the ship is the player, the character waits without a body.
    EXPECT_TRUE(seen.boarded);
    EXPECT_TRUE(seen.cameraOnShip);
    EXPECT_TRUE(seen.characterStilled);
    // Taken off: two seconds of climbing.
    EXPECT_GT(seen.shipTakeOffHeight, seen.shipGroundHeight + 5.0);
    EXPECT_LT(seen.shipTakeOffHeight, 200.0);
    // Saved, climbed on, loaded: the ship is back where it was saved, and still the player.
    EXPECT_TRUE(seen.quickSaveWritten);
    EXPECT_EQ(Count("Save Game: UserData\\QuickSave.sav"), 1u);
    EXPECT_EQ(Count("Load Game: UserData\\QuickSave.sav"), 1u);
    EXPECT_GT(seen.shipClimbedHeight, seen.shipTakeOffHeight + 3.0);
    EXPECT_LT(Distance(seen.shipAfterLoad, seen.shipAtSave), 1.0);
    EXPECT_TRUE(seen.pausedByLoad) << "the loaded game held still while it loaded";
    // The terrain under the ship takes far longer to come (the start's takes hundreds of passes).
    EXPECT_LT(seen.loadWaitPasses, 30) << "the ship in flight was not held waiting for the ground";
    EXPECT_EQ(Count("Loading (load) done after"), 1u);
    EXPECT_TRUE(seen.loadedShipIsPlayer);
    EXPECT_TRUE(seen.loadedCharacterStilled) << "the character waits without a body while the ship flies";
    EXPECT_TRUE(seen.loadedShipDriven);
    EXPECT_GT(seen.loadedCrateHeight, 0.2) << "the loaded crate rests on the terrain again";
    EXPECT_LT(seen.loadedCrateHeight, 0.9);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;

    ASSERT_EQ(capture.GetShots().size(), 3u) << trace;
    // The references are written from the run without a render thread; the run with one is
    // compared with them.
    capture.CompareWithReferences(kPlayThroughWidth, kPlayThroughHeight, processors <= 3);
}

INSTANTIATE_TEST_SUITE_P(Processors, QVPlayThroughTest, testing::Values(3u, 4u),
                         [](const testing::TestParamInfo<uint32_t>& inInfo) {
                             return std::to_string(inInfo.param) + "Processors";
                         });

namespace
{
// The player's character stands on the terrain as the player.
bool CharacterStands(QVEntity*& outPlayer)
{
    QVScene* scene = Gameplay().GetCurrentScene();
    outPlayer = scene ? FindEntity(*scene, "QVPlayer") : nullptr;
    return outPlayer && scene->GetPlayerControlledActor() == outPlayer && ControllerInPlanetWorld(*outPlayer) &&
           outPlayer->GetLifecycleStage() >= 7;
}

// The start of a session: the character stands as the player on the terrain, with the terrain
// work about it done, for several passes in a row; true from then on.
class StartWait
{
public:
    bool Ready(int inPass)
    {
        if (mReadyAt)
            return true;
        QVEntity* player = nullptr;
        std::string pending;
        const bool standing = CharacterStands(player) && std::fabs(HeightAboveTerrain(*player)) < 0.6 &&
                              IsPictureSettled(pending) && !IsWaitingForLoading();
        mSince = standing ? (mSince ? mSince : inPass) : 0;
        if (!mSince || inPass - mSince < kPlayThroughSettledPasses)
            return false;
        mReadyAt = inPass;
        return true;
    }
    int GetReadyAt() const { return mReadyAt; }

private:
    int mSince = 0;
    int mReadyAt = 0;
};

void CloseWindow()
{
    QVOSMessage close;
    close.message = QV_WM_CLOSE;
    QVOSWindow::PostMessage(close);
}
} // namespace

// The quick save outlives the game: the character walks a little and the quick-save key saves;
// the game ends, starts again in the same folder, and the quick-load key brings the character
// back to where it was saved (the loaded game waiting, paused, for its terrain first).
TEST_P(QVPlayThroughTest, AQuickSaveLoadsAfterARestart)
{
    const uint32_t processors = GetParam();
    const std::filesystem::path save = mFolder.GetPath() / "UserData" / "QuickSave.sav";
    SitePoint saved;
    bool written = false;
    std::string walkTrace;
    StartWait firstStart;
    EveryPass(1, kPlayThroughPassLimit, [&](int inPass) {
        QVEntity* player = nullptr;
        if (!firstStart.Ready(inPass))
        {
            if (inPass >= 2 * kPlayThroughWaitDeadline)
                CloseWindow();
            return;
        }
        const int at = inPass - firstStart.GetReadyAt();
        if (at % 10 == 0 && at <= 130)
        {
            QVEntity* walker = nullptr;
            CharacterStands(walker);
            if (walker)
                walkTrace += std::to_string(at) + ": " + std::to_string(PlanetPoint(*walker).north) + " h " +
                             std::to_string(HeightAboveTerrain(*walker)) + "\n";
        }
        if (at == 30)
            PostLetterKey('W', kScanCodeW, true);
        if (at == 90)
            PostLetterKey('W', kScanCodeW, false);
        if (at == 120 && CharacterStands(player))
        {
            saved = PlanetPoint(*player);
            PostKey(kPlayThroughVirtualKeyF5, kPlayThroughScanCodeF5, true);
        }
        if (at == 123)
            PostKey(kPlayThroughVirtualKeyF5, kPlayThroughScanCodeF5, false);
        if (at == 130)
        {
            written = QVWaitUntil([&save] { return std::filesystem::exists(save); });
            CloseWindow();
        }
    });
    RunSession(processors);
    const std::string firstLog = mLog;
    ASSERT_TRUE(written) << firstLog;
    EXPECT_GT(saved.north, 2.0) << "the character walked before the save";
    EXPECT_LT(saved.north, 10.0) << walkTrace;

    // The second session, in the same folder.
    PrepareAnotherRun();
    SitePoint loaded;
    SitePoint fresh;
    bool pausedByLoad = false;
    int loadedAt = 0;
    StartWait secondStart;
    EveryPass(1, kPlayThroughPassLimit, [&](int inPass) {
        QVEntity* player = nullptr;
        if (!secondStart.Ready(inPass))
        {
            if (inPass >= 2 * kPlayThroughWaitDeadline)
                CloseWindow();
            return;
        }
        const int at = inPass - secondStart.GetReadyAt();
        if (at == 0)
        {
            if (CharacterStands(player))
                fresh = PlanetPoint(*player);
            PostKey(kPlayThroughVirtualKeyF9, kPlayThroughScanCodeF9, true);
        }
        if (at == 3)
            PostKey(kPlayThroughVirtualKeyF9, kPlayThroughScanCodeF9, false);
        if (!pausedByLoad)
        {
            pausedByLoad = at > 0 && Gameplay().IsPaused();
            if (!pausedByLoad && at >= kPlayThroughWaitDeadline)
                CloseWindow();
            return;
        }
        if (!loadedAt && !Gameplay().IsPaused())
            loadedAt = inPass;
        if (loadedAt && inPass == loadedAt + 30)
        {
            if (CharacterStands(player))
                loaded = PlanetPoint(*player);
            CloseWindow();
        }
        if (!loadedAt && at >= kPlayThroughWaitDeadline)
            CloseWindow();
    });
    RunSession(processors);

    EXPECT_LT(std::hypot(fresh.east, fresh.north), 1.0) << "the new session starts at the start";
    EXPECT_TRUE(pausedByLoad);
    EXPECT_GT(loadedAt, 0) << "the loaded game went on";
    EXPECT_EQ(Count("Load Game: UserData\\QuickSave.sav"), 1u) << mLog;
    EXPECT_LT(std::hypot(loaded.east - saved.east, loaded.north - saved.north), 0.5)
        << "back where it was saved: " << loaded.east << ", " << loaded.north << " (saved " << saved.east << ", "
        << saved.north << ")";
    EXPECT_LT(std::fabs(loaded.fromCentre - saved.fromCentre), 0.5) << "standing on the terrain";
    EXPECT_EQ(Count("<ERROR>"), 0u) << firstLog << "\n" << mLog;
}
