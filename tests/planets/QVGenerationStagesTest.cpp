#include "QVGenerationTestFixture.h"

#include "planets/QVGenerationMessages.h"
#include "runtime/script/QVScript.h"

#include <cfloat>
#include <functional>

// A whole pass, one stage per frame: 0, 1 (set-up, current planet, altitudes), 2 (terrain),
// 3, 4, 5 (completion after the flush), 6, and back to 0.
TEST_F(QVGenerationTest, StagesAdvanceOnePerFrameThroughAPass)
{
    AddPlanet(5);
    SetPlayerDistance(5, 1000.0);
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 0) << "idle until generation starts";
    EXPECT_TRUE(mEvents.empty()) << "planets wait for stage 1";

    Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
    const int32_t expected[] = {1, 2, 3, 4, 5, 6, 0, 1};
    for (int32_t stage : expected)
    {
        Frame();
        EXPECT_EQ(mGeneration.GetStage(), stage);
        if (stage == 5)
        {
            EXPECT_TRUE(mGameplay.Take("QVMSG_SET_GENERATION_COMPLETE").empty()) << "completion comes with stage 5";
        }
    }
    EXPECT_EQ(mGameplay.Take("QVMSG_SET_GENERATION_COMPLETE").size(), 1u);
    const std::vector<std::string> expectedEvents = {"Setup 5", "Altitude 5", "Terrain Update", "Terrain Finish"};
    EXPECT_EQ(mEvents, expectedEvents);
    ASSERT_EQ(mGeneration.GetPlanets().GetCount(), 1);
    EXPECT_EQ(mGeneration.GetCurrentPlanet(), mGeneration.GetPlanets()[0].Get());
    EXPECT_EQ(mGeneration.GetCurrentPlanet()->GetPredictedPlayerPosition().x, 1000.0);

    // The first frame told the gameplay side (total, remaining) = (0, 0), once.
    const std::vector<QVRecordedMessage> progress = mGameplay.Take("QVMSG_SET_GENERATION_PROGRESS");
    ASSERT_EQ(progress.size(), 1u);
    ASSERT_EQ(progress[0].mInts.GetCount(), 2);
    EXPECT_EQ(progress[0].mInts[0], 0);
    EXPECT_EQ(progress[0].mInts[1], 0);
    EXPECT_TRUE(mGeneration.IsPhysicsThreadReady());
    EXPECT_TRUE(mReports.GetReports().empty());
}

TEST_F(QVGenerationTest, ProgressCarriesTotalThenRemaining)
{
    mGeneration.SendGenerationProgress(3, 10);
    const std::vector<QVRecordedMessage> progress = mGameplay.Take("QVMSG_SET_GENERATION_PROGRESS");
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].mInts[0], 10);
    EXPECT_EQ(progress[0].mInts[1], 3);
}

// The terrain manager holds stage 2 while it works and is dirty.
TEST_F(QVGenerationTest, TerrainStageLastsUntilTheManagerIsDone)
{
    mpTerrain->mUpdatesPerPass = 3;
    StartWithCurrentPlanet(5);
    Frame();
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 2);
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 3);
    EXPECT_EQ(EventsStartingWith("Terrain Update").size(), 3u);

    // Shutting down ends the terrain pass at once.
    while (mGeneration.GetStage() != 2)
        Frame();
    mpHost->mShuttingDown = true;
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 3);
}

TEST_F(QVGenerationTest, WithoutACurrentPlanetStageOneRepeats)
{
    AddPlanet(5);
    Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(mGeneration.GetStage(), 1);
    EXPECT_EQ(mGeneration.GetCurrentPlanet(), nullptr);
    // No record: the planet reads FLT_MAX.
    EXPECT_EQ(mGeneration.GetPlanets()[0]->GetPredictedPlayerPosition().x, FLT_MAX);

    // A record of FLT_MAX components lies beyond FLT_MAX and never makes its planet current.
    mpHost->mPositions[QVID(5u)] = QVPlayerPlanetPosition();
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 1);
    SetPlayerDistance(5, 10.0);
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 2);
}

TEST_F(QVGenerationTest, NearestPredictedPositionWinsAndTiesGoToTheLaterRecord)
{
    AddPlanet(5);
    AddPlanet(6);
    AddPlanet(7);
    SetPlayerDistance(5, 300.0);
    SetPlayerDistance(6, 200.0);
    SetPlayerDistance(7, 200.0);
    Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
    Frame();
    Frame();
    ASSERT_NE(mGeneration.GetCurrentPlanet(), nullptr);
    EXPECT_EQ(mGeneration.GetCurrentPlanet()->GetID(), QVID(7u));

    // The next pass copies the records again: now 5 is nearest.
    SetPlayerDistance(5, 100.0);
    Frame();
    while (mGeneration.GetStage() != 2)
        Frame();
    EXPECT_EQ(mGeneration.GetCurrentPlanet()->GetID(), QVID(5u));
}

TEST_F(QVGenerationTest, RenderWorkInTheFirstTwoCountsHoldsStageFour)
{
    StartWithCurrentPlanet(5);
    Frame();
    Frame();
    ASSERT_EQ(mGeneration.GetStage(), 4);
    mpHost->mCounts[0] = 1;
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 4);
    mpHost->mCounts[0] = 0;
    mpHost->mCounts[1] = 2;
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 4);
    mpHost->mCounts[1] = 0;
    mpHost->mCounts[2] = 9;
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 5) << "the third count does not hold the pass";

    // Without a render context in the thread's block the stage waits.
    mGeneration.SetStage(4);
    mpHost->mCounts[2] = 0;
    QVContextBlock::GetForThread().mpRender = nullptr;
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 4);
    QVContextBlock::GetForThread().mpRender = &mRender;
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 5);
}

TEST_F(QVGenerationTest, LoadedSavegameGetsExactlyOneMoreTerrainPass)
{
    Post(QVMessage::Acquire(QV_MSG_LOADING_SAVEGAME));
    StartWithCurrentPlanet(5);
    Frame(); // stage 2 -> 3
    Frame(); // stage 3 -> 2
    EXPECT_EQ(mGeneration.GetStage(), 2);
    EXPECT_FALSE(mGeneration.IsLoadingSavegame());
    Frame(); // 2 -> 3
    Frame(); // 3 -> 4
    EXPECT_EQ(mGeneration.GetStage(), 4);
    EXPECT_EQ(EventsStartingWith("Altitude 5").size(), 2u);
}

TEST_F(QVGenerationTest, RecreateEndsTheTerrainPassAndRegeneratesNextPass)
{
    mpTerrain->mUpdatesPerPass = 100;
    StartWithCurrentPlanet(5);
    mpTerrain->SetDirty(true);
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 2);
    Post(QVMessage::Acquire(QV_MSG_RECREATE_TERRAIN));
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 3) << "the recreate ends the pass at once";
    EXPECT_FALSE(mpTerrain->IsDirty());
    while (mGeneration.GetStage() != 0)
        Frame();
    EXPECT_FALSE(mGeneration.IsRecreateTerrainPending());
    EXPECT_TRUE(mpTerrain->IsDirty()) << "stage 6 marks the terrain for the next pass";
    EXPECT_EQ(EventsStartingWith("Diffuse 5").size(), 1u);

    // A recreate noticed at stage 0 drops the current planet for the pass.
    Post(QVMessage::Acquire(QV_MSG_RECREATE_TERRAIN));
    Frame(); // 0
    Frame(); // 1
    EXPECT_EQ(mGeneration.GetStage(), 2);
    EXPECT_EQ(mGeneration.GetCurrentPlanet(), nullptr);
}

TEST_F(QVGenerationTest, PhysicsModeTakesEffectAtTheNextStageZero)
{
    EXPECT_EQ(mGeneration.GetPhysicsMode(), QV_GENERATION_PHYSICS_MODE_FLY);
    QVMessage* mode = QVMessage::Acquire(QV_MSG_SET_GENERATION_PHYSICS_MODE);
    mode->AddArgument(QV_GENERATION_PHYSICS_MODE_WALK);
    Post(mode);
    Frame();
    EXPECT_EQ(mGeneration.GetPhysicsMode(), QV_GENERATION_PHYSICS_MODE_FLY);
    Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
    Frame();
    EXPECT_EQ(mGeneration.GetPhysicsMode(), QV_GENERATION_PHYSICS_MODE_WALK);
}

TEST_F(QVGenerationTest, UnknownStageIsReportedAndKept)
{
    Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
    mGeneration.SetStage(9);
    Frame();
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 9);
    EXPECT_TRUE(mReports.Contains("Unknown Generation stage: 9"));
}

// Terrain filters and location heights wait for their planet, and reach it in the frame after
// its set-up.
TEST_F(QVGenerationTest, PlanetRequestsWaitForTheirPlanet)
{
    QVMessage* filter = QVMessage::Acquire(QV_MSG_ADD_PLANET_TERRAIN_FILTER);
    filter->AddArgument(QVID(5u));
    filter->AddArgument(QVID(40u));
    filter->AddArgument(QVPreciseVector(0.5, -0.25, 0.0));
    filter->AddArgument(3);
    filter->AddArgument(10.0f);
    filter->AddArgument(20.0f);
    Post(filter);
    QVMessage* height = QVMessage::Acquire(QV_MSG_SET_PLANET_LOCATION_HEIGHT);
    height->AddArgument(QVID(5u));
    height->AddArgument(QVID(41u));
    height->AddArgument(12.5f);
    Post(height);
    Frame();
    EXPECT_EQ(mGeneration.GetTerrainFilterRequests().GetCount(), 1);
    EXPECT_EQ(mGeneration.GetLocationHeightRequests().GetCount(), 1);

    StartWithCurrentPlanet(5); // the planet is set up in the second of these frames
    EXPECT_EQ(mGeneration.GetTerrainFilterRequests().GetCount(), 1) << "applied in the frame after the set-up";
    EXPECT_TRUE(mGeneration.HasPendingGenerationWork());
    Frame();
    EXPECT_TRUE(mGeneration.GetTerrainFilterRequests().IsEmpty());
    EXPECT_TRUE(mGeneration.GetLocationHeightRequests().IsEmpty());
    QVPlanetGen* planet = mGeneration.GetCurrentPlanet();
    ASSERT_EQ(planet->GetFlattenLocations().GetCount(), 1);
    EXPECT_EQ(planet->GetFlattenLocations()[0].mKey, QVID(40u));
    EXPECT_EQ(planet->GetFlattenLocations()[0].mOuterRadius, 20.0f);
    EXPECT_EQ(planet->GetLocationHeights().at(QVID(41u)), 12.5f);
}

// Steps that find nothing to do hold the stage machine for one frame time of "MaxFramerate" (the
// wait for the render side's work for a millisecond), so that an idle generation thread sleeps
// instead of running empty frames back to back; steps with work, and a game without a frame
// limit, never hold it.
TEST_F(QVGenerationTest, EmptyStepsHoldTheStagesForAFrameTime)
{
    // A frame time far longer than the test, so that a hold cannot run out while it looks.
    ASSERT_TRUE(mGeneration.GetScript()->RunString("Options.MaxFramerate = 0.001"));
    const auto isHeld = [this] {
        return mGeneration.GetStageHoldTime() > QVTimer::Now() && !mGeneration.HasPendingGenerationWork() &&
               mGeneration.GetPendingWorkTime() == mGeneration.GetStageHoldTime();
    };
    const auto isFree = [this] {
        return mGeneration.GetStageHoldTime() == 0 && mGeneration.HasPendingGenerationWork() &&
               mGeneration.GetPendingWorkTime() == 0;
    };
    const auto runPass = [this] {
        do
            Frame();
        while (mGeneration.GetStage() != 0);
    };

    AddPlanet(5);
    Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
    Frame();
    EXPECT_TRUE(isFree()) << "stage 0 goes on";
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 1);
    EXPECT_TRUE(isHeld()) << "stage 1 without a current planet";
    SetPlayerDistance(5, 1000.0);
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 2);
    EXPECT_TRUE(isFree()) << "a current planet";
    Frame();
    Frame();
    ASSERT_EQ(mGeneration.GetStage(), 4);
    mpHost->mCounts[0] = 1;
    const int64_t before = QVTimer::Now();
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 4);
    // Waiting for the render side polls its counts a millisecond apart.
    const int64_t pollTicks = static_cast<int64_t>(QVGenerationContext::QV_RENDER_WORK_POLL_SECONDS *
                                                   static_cast<double>(mGeneration.GetTimer().GetFrequency()));
    EXPECT_GT(mGeneration.GetStageHoldTime(), before) << "stage 4 waiting for the render side";
    EXPECT_LE(mGeneration.GetStageHoldTime(), QVTimer::Now() + pollTicks);
    mpHost->mCounts[0] = 0;
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 5);
    EXPECT_TRUE(isFree());
    Frame();
    Frame();
    ASSERT_EQ(mGeneration.GetStage(), 0);
    EXPECT_TRUE(isFree()) << "the first pass built the terrain";

    runPass();
    EXPECT_TRUE(isHeld()) << "a pass without terrain work";
    AddPlanet(6);
    runPass();
    EXPECT_TRUE(isFree()) << "a pass that added a planet";
    runPass();
    EXPECT_TRUE(isHeld());
    mGeneration.GetTerrainManager().SetDirty(true);
    runPass();
    EXPECT_TRUE(isFree()) << "a pass with terrain work";

    // Without a frame limit nothing is held.
    ASSERT_TRUE(mGeneration.GetScript()->RunString("Options.MaxFramerate = 0"));
    runPass();
    EXPECT_TRUE(isFree());
    mpHost->mPositions.clear();
    Frame();
    Frame();
    EXPECT_EQ(mGeneration.GetStage(), 1);
    EXPECT_TRUE(isFree());
    EXPECT_TRUE(mReports.GetReports().empty());
}

// Stage 1 updates a planet's altitude (its probe grid over the terrain) unless nothing could
// have changed it: the last pass and this one changed no terrain and the player moved less
// than the tolerance since that planet's last update.
TEST_F(QVGenerationTest, AStillPlayerOverUnchangedTerrainKeepsItsAltitude)
{
    const auto runPass = [this] {
        do
            Frame();
        while (mGeneration.GetStage() != 0);
    };
    const auto altitudes = [this] { return EventsStartingWith("Altitude 5").size(); };
    StartWithCurrentPlanet(5);
    runPass();
    ASSERT_EQ(altitudes(), 1u);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        size_t updated;
    };
    const Step steps[] = {
        {"after the pass that built the terrain", [] {}, 1},
        {"still, after a pass without terrain work", [] {}, 0},
        {"still again", [] {}, 0},
        {"moved less than the tolerance", [this] { SetPlayerDistance(5, 1000.0005); }, 0},
        {"moved a metre", [this] { SetPlayerDistance(5, 1001.0); }, 1},
        {"still", [] {}, 0},
        {"only the predicted position moved",
         [this] { mpHost->mPositions[QVID(5u)].mPredictedPosition = QVPreciseVector(1001.0, 2.0, 0.0); }, 1},
        {"still", [] {}, 0},
        {"terrain work in this pass", [this] { mGeneration.GetTerrainManager().SetDirty(true); }, 0},
        {"after a pass with terrain work", [] {}, 1},
        {"a planet added", [this] { AddPlanet(6); }, 1},
        {"after the pass that added it", [] {}, 1},
        {"still", [] {}, 0},
    };
    for (const Step& step : steps)
    {
        const size_t before = altitudes();
        step.change();
        runPass();
        EXPECT_EQ(altitudes() - before, step.updated) << step.what;
    }
    EXPECT_TRUE(mReports.GetReports().empty());
}
