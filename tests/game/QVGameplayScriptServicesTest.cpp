/*
 * Drives the per-frame services of a gameplay context by hand: the loading phase, the task queue,
 * the player's predicted positions, model refresh and the editor data watch. Each test builds its
 * own scene fixture, sets state through script or direct calls, then steps the service and reads
 * the result back. Effects outside the context are seen through the generation context's inbox or
 * the fixture's list of script calls. Only the task test depends on other threads, so it polls
 * with a time limit.
 */
#include "scene/QVSceneTestSupport.h"

#include "common/QVTestSupport.h"
#include "planets/QVGenerationMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/context/QVThreadTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
// A task that records when it ran and whether the task before it had finished by then.
class QVOrderTask : public QVThreadTask
{
public:
    // The predecessor is held as a plain pointer and the counter by reference, so both must
    // outlive the task's run. A null predecessor marks the first task.
    QVOrderTask(std::atomic<int>& ioCounter, QVOrderTask* inBefore) : mrCounter(ioCounter), mpBefore(inBefore) {}
    void Start() override
    {
        // Sampled at the very start of the run, so a predecessor still working at that moment is
        // recorded as unfinished even if it ends soon after.
        mBeforeWasFinished = !mpBefore || mpBefore->IsFinished();
        mOrder = ++mrCounter;
    }
    std::atomic<int>& mrCounter;
    QVOrderTask* mpBefore;
    std::atomic<int> mOrder{0};
    std::atomic<bool> mBeforeWasFinished{false};
};

// An actor that moves at a chosen velocity.
class QVMovingActor : public QVTestActor
{
public:
    QVVector GetLocalVelocity() const override { return mVelocity; }
    QVVector mVelocity = QVVector(0.0f, 0.0f, 0.0f);
};
} // namespace

// The loading phase waits out its buffer time of scaled game time, then ends for good; the
// script's answers read the progress without ending it.
TEST(QVGameplayScriptServices, LoadingWaitsForTheBufferTime)
{
    QVSceneFixture fixture;
    QVGameplayContext& gameplay = fixture.mGameplay;
    fixture.Run("Options.LoadingBufferTime = 2.0 System.SetLoading()");
    gameplay.SetLoadingFlag(true);
    EXPECT_TRUE(gameplay.IsLoading());
    for (int i = 0; i < 19; ++i)
        gameplay.UpdateFrame(0.1f, 0.1f);
    EXPECT_TRUE(gameplay.IsLoading()) << "1.9 s of the 2 s";
    fixture.Run("Busy = System.GetLoading()");
    EXPECT_TRUE(gameplay.GetScript()->GetGlobal("Busy").AsBool(false));
    // Brings the sum to 1.9 + 0.15 = 2.05 s, far enough past the 2 s limit that rounding in the
    // float steps cannot matter.
    gameplay.UpdateFrame(0.15f, 0.15f);
    EXPECT_FALSE(gameplay.IsLoading());
    gameplay.SetGenerationProgress(3, 4, false);
    EXPECT_FALSE(gameplay.IsLoading()) << "once over, new work does not bring the phase back";
    EXPECT_TRUE(gameplay.IsLoadingBusy());

    // Together with the generation progress set above this gives (3 + 1) of (4 + 4), or 0.5.
    // Neither context's own share is a half, so both must count.
    gameplay.SetRenderProgress(1, 4);
    fixture.Run("Percent = System.GetLoadingPercent()");
    EXPECT_FLOAT_EQ(static_cast<float>(gameplay.GetScript()->GetGlobal("Percent").AsDouble(-1.0)), 0.5f);
    // Starting a new loading phase from script puts the percentage back to 0 although no new
    // progress was reported.
    fixture.Run("System.SetLoading() Percent = System.GetLoadingPercent()");
    EXPECT_FLOAT_EQ(static_cast<float>(gameplay.GetScript()->GetGlobal("Percent").AsDouble(-1.0)), 0.0f);
}

// Queued tasks run one after another in their order, one launched per update at most.
TEST(QVGameplayScriptServices, TasksRunOneAfterAnother)
{
    QVSceneFixture fixture;
    std::atomic<int> counter{0};
    const QVSmartReference<QVOrderTask> first(new QVOrderTask(counter, nullptr));
    const QVSmartReference<QVOrderTask> second(new QVOrderTask(counter, first.Get()));
    fixture.mGameplay.QueueTask(first.Get());
    fixture.mGameplay.QueueTask(second.Get());
    // One call launches one task. The second stays unstarted here even if the first has already
    // finished by the time of the check.
    fixture.mGameplay.RunTaskQueue();
    EXPECT_TRUE(first->IsStarted());
    EXPECT_FALSE(second->IsStarted());
    // The queue advances only when it is run, so the condition itself keeps running it until both
    // tasks have left.
    ASSERT_TRUE(QVWaitUntil([&] {
        fixture.mGameplay.RunTaskQueue();
        return fixture.mGameplay.GetTaskCount() == 0;
    }, std::chrono::seconds(30)));
    EXPECT_EQ(first->mOrder.load(), 1);
    EXPECT_EQ(second->mOrder.load(), 2);
    EXPECT_TRUE(second->mBeforeWasFinished.load());
    // An empty queue does not by itself say that the threads have ended. They work on the tasks
    // and the local counter, so both must be gone before the test returns.
    ASSERT_TRUE(QVWaitUntil([&] { return !first->IsThreadAlive() && !second->IsThreadAlive(); },
                            std::chrono::seconds(30)));
}

// The player's positions per planet: at home the position itself, elsewhere one second ahead;
// the velocity is clamped to 5000; the generation context is told to start.
TEST(QVGameplayScriptServices, PlayerPlanetPositionsLookOneSecondAhead)
{
    QVSceneFixture fixture;
    QVGameplayContext& gameplay = fixture.mGameplay;
    QVScene& scene = fixture.AddScene("Scene");
    gameplay.SetCurrentScene(&scene);
    const auto near = fixture.MakeEntity<QVTestPlanet>("Near", QVPreciseVector(100.0, 0.0, 0.0));
    const auto far = fixture.MakeEntity<QVTestPlanet>("Far", QVPreciseVector(0.0, 1000.0, 0.0));
    const auto player = fixture.MakeEntity<QVMovingActor>("Player", QVPreciseVector(10.0, 20.0, 30.0));
    scene.AddEntity(*near);
    scene.AddEntity(*far);
    scene.AddEntity(*player);

    gameplay.UpdatePlayerPlanetPositions();
    QVPlayerPlanetPositions positions;
    gameplay.GetPlayerPlanetPositions(positions);
    EXPECT_TRUE(positions.empty()) << "no player-controlled actor, nothing sent";

    // From here on each update has a player to predict for and sends one start message.
    scene.SetPlayerControlledActor(player.Get());
    const struct
    {
        QVVector velocity;
        // Distance travelled in the one second of look-ahead after clamping: above the limit,
        // exactly at it, and well below it. For the last case the predicted x is 10 + 30 = 40.
        double expectedX;
    } cases[] = {{QVVector(10000.0f, 0.0f, 0.0f), 5000.0}, {QVVector(5000.0f, 0.0f, 0.0f), 5000.0},
                 {QVVector(30.0f, 0.0f, 0.0f), 30.0}};
    for (const auto& c : cases)
    {
        player->mVelocity = c.velocity;
        gameplay.UpdatePlayerPlanetPositions();
        // The same container is filled again for each case and must still hold one entry per
        // planet, two in all, keyed by the planet's ID.
        gameplay.GetPlayerPlanetPositions(positions);
        ASSERT_EQ(positions.size(), 2u);
        const QVPlayerPlanetPosition& atFar = positions[far->GetID()];
        EXPECT_NEAR(atFar.mPredictedPosition.x, 10.0 + c.expectedX, 1e-6);
        EXPECT_NEAR(atFar.mPredictedPosition.y, 20.0 - 1000.0, 1e-6) << "in the planet's frame";
        EXPECT_NEAR(atFar.mPosition.x, atFar.mPredictedPosition.x, 1e-9) << "not the player's planet: both ahead";
    }
    // Three messages match the three cases; the earlier update without a player added none.
    // Messages taken from the inbox belong to the taker, who has to release them.
    QVArray<QVMessage*> starts;
    fixture.mGeneration.TakeInboxMessagesOfType(QV_MSG_START_GENERATION, starts);
    EXPECT_EQ(starts.GetCount(), 3);
    for (QVMessage* message : starts)
        QVMessage::Release(message);
}

// A changed model makes the 3D objects of the entities whose "Path" names it again; an empty
// path never matches.
TEST(QVGameplayScriptServices, RefreshEntitiesWithModelMatchesThePath)
{
    QVSceneFixture fixture;
    QVScene& scene = fixture.AddScene("Scene");
    fixture.Run("Ship = { Name = 'Ship', Path = 'Ship.qvm' } Blank = { Name = 'Blank', Path = '' }");
    QVEntity* ship = scene.AddEntity(fixture.mGameplay.GetScript()->GetGlobal("Ship"));
    QVEntity* blank = scene.AddEntity(fixture.mGameplay.GetScript()->GetGlobal("Blank"));
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(blank, nullptr);
    // These references keep the old models alive after the entities drop them. Otherwise a new
    // model could be allocated at the same address and the pointer comparison below would wrongly
    // see no change.
    const QVSmartReference<QVObject> shipModel(new QVObject());
    const QVSmartReference<QVObject> blankModel(new QVObject());
    ship->SetObject3D(shipModel.Get());
    blank->SetObject3D(blankModel.Get());
    fixture.mGameplay.RefreshEntitiesWithModel(QVEnum(""));
    EXPECT_EQ(blank->GetObject3D(), blankModel.Get()) << "an empty path never matches";
    fixture.mGameplay.RefreshEntitiesWithModel(QVEnum("Ship.qvm"));
    EXPECT_NE(ship->GetObject3D(), shipModel.Get()) << "made again";
}

// With "SearchForNewAssets" on, the first look at the script data folder only learns the
// newest file time; a later change reloads the editor data once.
TEST(QVGameplayScriptServices, EditorDataIsReloadedWhenItsFolderChanges)
{
    QVSceneFixture fixture;
    // Replaces the script's loader with one that only records the path, so a reload shows up as an
    // entry in the call list and no real editor data is needed.
    fixture.Run(R"(
        function QVLoadLuaDataFile(path, flag) Calls[#Calls + 1] = 'Load ' .. path return nil end
        Options.SearchForNewAssets = true
    )");
    const std::filesystem::path folder = fixture.mFolder.GetPath() / "Scripts" / "Data";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "First.lua") << "return {}";
    fixture.mGameplay.WatchEditorData();
    EXPECT_TRUE(fixture.GetCalls().empty()) << "the first look only records the time";
    fixture.mGameplay.WatchEditorData();
    EXPECT_TRUE(fixture.GetCalls().empty()) << "nothing changed";

    const std::filesystem::path changed = folder / "Changed.lua";
    std::ofstream(changed) << "return {}";
    // The time is set 10 s ahead so that it is newer than the first file's, even where the file
    // system stores coarse times.
    std::filesystem::last_write_time(changed, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(10));
    fixture.mGameplay.WatchEditorData();
    // Reading the calls also empties the list, which is why the next check can expect nothing
    // unless a second reload happened.
    const std::vector<std::string> calls = fixture.GetCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("QVEditorData.lua"), std::string::npos);
    fixture.mGameplay.WatchEditorData();
    EXPECT_TRUE(fixture.GetCalls().empty()) << "once";

    fixture.Run("Options.SearchForNewAssets = 1");
    // Moves the time beyond the 10 s already seen. With the option still true this would count as
    // a change, so the silence below comes from the option's type.
    std::filesystem::last_write_time(changed, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(20));
    fixture.mGameplay.WatchEditorData();
    EXPECT_TRUE(fixture.GetCalls().empty()) << "only the boolean true turns the watch on";
}
