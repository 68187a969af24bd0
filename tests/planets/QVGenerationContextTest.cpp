#include "QVGenerationTestFixture.h"
#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "planets/QVGenerationContext.h"
#include "planets/QVGenerationMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace
{
// Reports of messages the context does not know (other reports, such as progress sent to a
// gameplay context the test has not made, are not counted).
size_t CountUnrecognized(QVReportRecorder& inRecorder)
{
    size_t count = 0;
    for (const QVReportRecorder::Report& report : inRecorder.GetReports())
        count += report.text.GetStd().find("Unrecognized message type") != std::string::npos ? 1 : 0;
    return count;
}

// The generation context with a count of its frames and a pending-stage switch for the test.
class QVCountingGenerationContext : public QVGenerationContext
{
public:
    ~QVCountingGenerationContext() override { StopThread(); }
    void Update() override
    {
        QVGenerationContext::Update();
        ++frames;
    }
    bool HasPendingWork() override
    {
        const bool work = pending.load() || QVGenerationContext::HasPendingWork();
        if (!work)
            ++idleAnswers;
        return work;
    }

    std::atomic<int> frames{0};
    // How often the thread was told, at a frame's end, that nothing is left: it then sleeps.
    std::atomic<int> idleAnswers{0};
    std::atomic<bool> pending{false};
};
} // namespace

TEST(QVGenerationContext, RunsOnItsOwnNamedThreadAndHandlesWhatIsPosted)
{
    QVLogCapture log;
    QVReportRecorder recorder;
    {
        QVGenerationContext context;
        EXPECT_EQ(context.GetKind(), QVContext::QV_KIND_GENERATION);
        EXPECT_STREQ(context.GetName(), "Generation");
        EXPECT_FALSE(context.GetLimitFrameRate());
        EXPECT_TRUE(context.HasPendingWork()) << "the first frame prepares the thread";

        context.StartThread();
        // Nobody hands frames over: each message posted wakes the context, whose next frame
        // handles it.
        for (size_t posted = 1; posted <= 3; ++posted)
        {
            context.PostMessage(QVMessage::Acquire("QV_MSG_TEST_GENERATION"));
            ASSERT_TRUE(QVWaitUntil([&] { return CountUnrecognized(recorder) >= posted; })) << "message " << posted;
        }
        QVContext::StopContexts({&context});
        EXPECT_FALSE(context.HasThread());
    }
    EXPECT_TRUE(recorder.Contains("Unrecognized message type for Generation: QV_MSG_TEST_GENERATION"));
    EXPECT_EQ(log.Count("GenerationContext Thread Start"), 1);
    EXPECT_EQ(log.Count("GenerationContext Stop"), 1);
}

// Removing the current planet while the terrain manager works on it (stage 2) clears the
// current planet and the manager's work list before the planet is freed; the frames after it
// touch neither (run under the address sanitizer to see a use after free).
TEST_F(QVGenerationTest, RemovingTheCurrentPlanetLeavesNothingPointingAtIt)
{
    mpTerrain->mUpdatesPerPass = 4;
    AddPlanet(6);
    SetPlayerDistance(6, 5000.0);
    StartWithCurrentPlanet(5);
    ASSERT_EQ(mGeneration.GetCurrentPlanet()->GetID(), QVID(5u));
    mpTerrain->Work(mGeneration.GetCurrentPlanet());
    mpTerrain->Work(mGeneration.GetPlanets()[0]->GetID() == QVID(6u) ? mGeneration.GetPlanets()[0].Get()
                                                                      : mGeneration.GetPlanets()[1].Get());
    Frame();
    EXPECT_EQ(EventsStartingWith("Terrain works on").size(), 2u);

    mEvents.clear();
    RemovePlanet(5);
    Frame();
    EXPECT_EQ(mGeneration.GetCurrentPlanet(), nullptr);
    ASSERT_EQ(mGeneration.GetPlanets().GetCount(), 1);
    EXPECT_EQ(mGeneration.GetPlanets()[0]->GetID(), QVID(6u));
    const std::vector<std::string> expected = {"Terrain forgets 5", "Freed 5", "Terrain works on 6", "Terrain Update"};
    EXPECT_EQ(mEvents, expected);
    EXPECT_TRUE(mGeneration.GetPendingPlanetRemovals().IsEmpty());

    // The pass goes on, and the next one makes the remaining planet current once the gameplay
    // side no longer publishes the removed planet's record.
    mpHost->mPositions.erase(QVID(5u));
    for (int frame = 0; frame < 12 && mGeneration.GetCurrentPlanet() == nullptr; ++frame)
        Frame();
    ASSERT_NE(mGeneration.GetCurrentPlanet(), nullptr);
    EXPECT_EQ(mGeneration.GetCurrentPlanet()->GetID(), QVID(6u));
    EXPECT_TRUE(mReports.GetReports().empty());
}

TEST_F(QVGenerationTest, RemovalOfAPlanetNotActiveYetWaitsForStageOne)
{
    RemovePlanet(8);
    Frame();
    ASSERT_EQ(mGeneration.GetPendingPlanetRemovals().GetCount(), 1);
    EXPECT_EQ(mGeneration.GetPendingPlanetRemovals()[0], QVID(8u));
    // A planet removed again before its set-up (added, then removed) never comes alive.
    AddPlanet(9);
    RemovePlanet(9);
    Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
    Frame();
    Frame();
    EXPECT_TRUE(mGeneration.GetPendingPlanetRemovals().IsEmpty());
    EXPECT_TRUE(mGeneration.GetPendingPlanetAdditions().IsEmpty());
    EXPECT_TRUE(mGeneration.GetPlanets().IsEmpty());
    EXPECT_TRUE(EventsStartingWith("Setup").empty());
    EXPECT_EQ(EventsStartingWith("Freed 9").size(), 1u);
}

TEST_F(QVGenerationTest, ResetDropsPlanetsAndKeepsRequests)
{
    StartWithCurrentPlanet(5);
    AddPlanet(6);
    QVMessage* interior = QVMessage::Acquire(QV_MSG_GENERATE_INTERIOR);
    interior->AddArgument(QVID(30u));
    interior->AddArgument(QVEnum("NoSuchGenerator"));
    interior->AddArgument(1);
    interior->AddArgument(QVEnum());
    interior->AddArgument(QVEnum());
    QVMessage* filter = QVMessage::Acquire(QV_MSG_ADD_PLANET_TERRAIN_FILTER);
    filter->AddArgument(QVID(99u));
    filter->AddArgument(QVID(40u));
    filter->AddArgument(QVPreciseVector());
    filter->AddArgument(0);
    filter->AddArgument(1.0f);
    filter->AddArgument(2.0f);
    QVMessage* height = QVMessage::Acquire(QV_MSG_SET_PLANET_LOCATION_HEIGHT);
    height->AddArgument(QVID(99u));
    height->AddArgument(QVID(41u));
    height->AddArgument(1.0f);
    QVMessage* mode = QVMessage::Acquire(QV_MSG_SET_GENERATION_PHYSICS_MODE);
    mode->AddArgument(QV_GENERATION_PHYSICS_MODE_WALK);
    // The interior request arrives after the reset in the same frame, so it stays queued
    // (the reset itself leaves no planet current to serve it).
    Post(filter);
    Post(height);
    Post(mode);
    RemovePlanet(12);
    Post(QVMessage::Acquire(QV_MESSAGE_RESET_CONTEXT));
    Post(interior);
    Frame();

    EXPECT_FALSE(mGeneration.IsGenerationStarted());
    EXPECT_EQ(mGeneration.GetStage(), 0);
    EXPECT_EQ(mGeneration.GetCurrentPlanet(), nullptr);
    EXPECT_TRUE(mGeneration.GetPlanets().IsEmpty());
    EXPECT_TRUE(mGeneration.GetPendingPlanetAdditions().IsEmpty());
    EXPECT_TRUE(mGeneration.GetPendingPlanetRemovals().IsEmpty());
    EXPECT_EQ(mGeneration.GetTerrainFilterRequests().GetCount(), 1);
    EXPECT_EQ(mGeneration.GetLocationHeightRequests().GetCount(), 1);
    EXPECT_EQ(mGeneration.GetInteriorRequests().GetCount(), 1);
    EXPECT_EQ(EventsStartingWith("Terrain Reset").size(), 1u);
    EXPECT_EQ(EventsStartingWith("Freed").size(), 2u);
    // The requested mode goes back to the one in effect.
    Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
    Frame();
    EXPECT_EQ(mGeneration.GetPhysicsMode(), QV_GENERATION_PHYSICS_MODE_FLY);
}

TEST_F(QVGenerationTest, PendingWorkIsKnownWithoutMessages)
{
    EXPECT_TRUE(mGeneration.HasPendingGenerationWork()) << "the first frame prepares the thread";
    Frame();
    EXPECT_FALSE(mGeneration.HasPendingGenerationWork());
    Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
    Frame();
    EXPECT_TRUE(mGeneration.HasPendingGenerationWork());
    Post(QVMessage::Acquire(QV_MESSAGE_RESET_CONTEXT));
    Frame();
    EXPECT_FALSE(mGeneration.HasPendingGenerationWork());
}

TEST_F(QVGenerationTest, ScriptReloadRecreatesTerrainWhenTheOptionSaysSo)
{
    mGeneration.OnScriptsReloaded();
    Frame();
    EXPECT_FALSE(mGeneration.IsRecreateTerrainPending());
    ASSERT_TRUE(mGeneration.GetScript()->RunString("Options.ScriptRefreshesPlanetTerrain = true"));
    mGeneration.OnScriptsReloaded();
    EXPECT_FALSE(mGeneration.IsRecreateTerrainPending()) << "posted to the context's own inbox";
    Frame();
    EXPECT_TRUE(mGeneration.IsRecreateTerrainPending());
}

// With nothing to do the thread sleeps: no frames run until a message arrives or a stage is
// pending; while a stage is pending frames run back to back.
TEST(QVGenerationContext, SleepsUntilAMessageOrAPendingStage)
{
    QVReportRecorder recorder;
    QVCountingGenerationContext context;
    context.StartThread();
    ASSERT_TRUE(QVWaitUntil([&] { return context.frames.load() >= 1; })) << "the first frame runs at once";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int idle = context.frames.load();
    EXPECT_LE(idle, 2) << "frames ran with nothing to do";

    context.PostMessage(QVMessage::Acquire("QV_MSG_TEST_GENERATION"));
    ASSERT_TRUE(QVWaitUntil([&] { return CountUnrecognized(recorder) >= 1u; })) << "the message woke the context";
    // The report comes while the frame handles its messages; the frame is counted at its end.
    EXPECT_TRUE(QVWaitUntil([&] { return context.frames.load() > idle; }));

    // A pending stage is noticed by the frame that ends; the message only wakes the thread.
    context.pending = true;
    context.PostMessage(QVMessage::Acquire("QV_MSG_TEST_GENERATION"));
    const int before = context.frames.load();
    EXPECT_TRUE(QVWaitUntil([&] { return context.frames.load() >= before + 50; })) << "pending work runs frames";

    // The frame that sees no pending work is the last one: once the thread has been told so at
    // a frame's end (that frame already counted), no frame runs. Waiting for the answer instead
    // of for a quiet spell keeps a thread that a loaded machine holds back mid-frame from
    // looking like one that runs on.
    const int idleBefore = context.idleAnswers.load();
    context.pending = false;
    ASSERT_TRUE(QVWaitUntil([&] { return context.idleAnswers.load() > idleBefore; }));
    const int settled = context.frames.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(context.frames.load(), settled);
    EXPECT_EQ(context.idleAnswers.load(), idleBefore + 1);

    // Stopping wakes the sleeping thread at once.
    const auto start = std::chrono::steady_clock::now();
    QVContext::StopContexts({&context});
    EXPECT_FALSE(context.HasThread());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
