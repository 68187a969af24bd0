// The terrain manager's pass on the generation context of the test fixture: the stage machine,
// the geometry sub-stages and their profile sections, the physics choice, the idle frame, the
// progress counts, Reset and the planets it forgets.

#include "QVGenerationTestFixture.h"

#include "entities/physics/bodies/QVPhysicsTerrain.h"
#include "planets/QVGenerationMessages.h"
#include "planets/terrain/QVTerrainNode.h"

#include <algorithm>

namespace
{
// A manager whose stage a test may set, as a savegame tool or a fault would leave it.
class QVSteerableTerrainManager : public QVTerrainManager
{
public:
    using QVTerrainManager::QVTerrainManager;
    void ForceStage(int32_t inStage) { mStage = inStage; }
};
} // namespace

class QVTerrainManagerTest : public QVGenerationTest
{
protected:
    QVTerrainManagerTest() : mManager(&mGeneration)
    {
        mPlanetA = QVSmartReference<QVPlanetGen>(new QVPlanetGen(&mGeneration));
        mPlanetB = QVSmartReference<QVPlanetGen>(new QVPlanetGen(&mGeneration));
        mDef = QVSmartReference<QVPlanetDef>(new QVPlanetDef());
    }

    ~QVTerrainManagerTest() override
    {
        // The manager's lists name the nodes: they go first.
        mManager.Reset();
        mNodes.clear();
    }

    // A node of the planet at the depth, optionally with a physics body.
    QVTerrainNode* MakeNode(QVPlanetGen* inPlanet, int32_t inDepth, bool inWithPhysics = false)
    {
        QVSmartReference<QVTerrainNode> node(new QVTerrainNode());
        node->SetPlanet(mDef.Get(), inPlanet);
        node->SetDepth(inDepth);
        if (inWithPhysics)
            node->SetPhysics(QVSmartReference<QVPhysicsTerrain>(new QVPhysicsTerrain()).Get());
        mNodes.push_back(node);
        return node.Get();
    }

    // Runs Update until the stage is reached; the frames it took, or -1 after 100 frames.
    int32_t RunUntilStage(int32_t inStage)
    {
        for (int32_t frame = 1; frame <= 100; ++frame)
        {
            mManager.Update();
            if (mManager.GetStage() == inStage)
                return frame;
        }
        return -1;
    }

    QVSteerableTerrainManager mManager;
    QVSmartReference<QVPlanetGen> mPlanetA;
    QVSmartReference<QVPlanetGen> mPlanetB;
    QVSmartReference<QVPlanetDef> mDef;
    std::vector<QVSmartReference<QVTerrainNode>> mNodes;
};

// A new manager is dirty; its pass takes one frame each for stages 0 to 3, ten geometry
// sub-stages in stage 4, completes stage 5 at once with an empty physics list and then waits in
// stage 6 until Finish, which clears dirty and publishes the time.
TEST_F(QVTerrainManagerTest, APassRunsTheStagesInOrderAndFinishEndsIt)
{
    EXPECT_TRUE(mManager.IsDirty());
    EXPECT_EQ(mManager.GetStage(), 0);
    const int32_t expected[] = {1, 2, 3, 4};
    for (int32_t stage : expected)
    {
        mManager.Update();
        EXPECT_EQ(mManager.GetStage(), stage);
    }
    EXPECT_EQ(mManager.GetLODPassCount(), 1);
    EXPECT_EQ(mManager.GetGeometrySubStage(), 0);
    for (int32_t subStage = 1; subStage <= 9; ++subStage)
    {
        mManager.Update();
        EXPECT_EQ(mManager.GetStage(), 4);
        EXPECT_EQ(mManager.GetGeometrySubStage(), subStage);
    }
    mManager.Update();
    EXPECT_EQ(mManager.GetStage(), 5) << "after sub-stage 9";
    EXPECT_EQ(mManager.GetGeometrySubStage(), 0);
    mManager.Update();
    EXPECT_EQ(mManager.GetStage(), QVTerrainManager::QV_STAGE_DONE) << "an empty physics list is complete (0 = 0)";
    mManager.Update();
    EXPECT_EQ(mManager.GetStage(), QVTerrainManager::QV_STAGE_DONE) << "waits for Finish";

    mGeneration.SetDebugInfoOn(true);
    mManager.Finish();
    EXPECT_FALSE(mManager.IsDirty());
    EXPECT_EQ(mManager.GetStage(), 0);
    EXPECT_GE(mManager.GetGenerationMilliseconds(), 0.0);
    std::unordered_map<QVEnum, QVString> texts;
    mGeneration.RunFrame(false); // publishes the frame's debug values
    mGeneration.GetDebugInfo(texts);
    EXPECT_EQ(texts.count(QVEnum("Generation Milliseconds")), 1u);
    EXPECT_TRUE(mReports.GetReports().empty());
}

TEST_F(QVTerrainManagerTest, AnUnknownStageIsReportedEveryFrame)
{
    for (int32_t stage : {-1, 7})
    {
        mReports.Clear();
        mManager.ForceStage(stage);
        mManager.Update();
        mManager.Update();
        ASSERT_EQ(mReports.GetReports().size(), 2u) << stage;
        EXPECT_EQ(mReports.GetReports()[0].text, QVString("Unknown Terrain Manager stage: ") + QVString(stage));
        EXPECT_EQ(mManager.GetStage(), stage);
    }
}

TEST_F(QVTerrainManagerTest, GeometrySubStagesOpenTheirProfileSections)
{
    // Sub-stages 5 and 6 share section 63; the later ones move down by one.
    const int32_t expected[10] = {58, 59, 60, 61, 62, 63, 63, 64, 65, 66};
    for (int32_t subStage = 0; subStage < 10; ++subStage)
        EXPECT_EQ(QVTerrainManager::GetProfileSectionOfSubStage(subStage), expected[subStage]) << subStage;
}

// A node that restarts its generation at sub-stage 1 during sub-stage 1 makes the manager run
// sub-stage 1 again instead of 2; the restart is used once.
TEST_F(QVTerrainManagerTest, ARestartRepeatsItsSubStageOnce)
{
    ASSERT_EQ(RunUntilStage(4), 4);
    mManager.Update();
    ASSERT_EQ(mManager.GetGeometrySubStage(), 1);
    mManager.SetRestartStage(1);
    mManager.Update();
    EXPECT_EQ(mManager.GetGeometrySubStage(), 1);
    EXPECT_EQ(mManager.GetRestartStage(), QVTerrainManager::QV_NO_RESTART);
    mManager.Update();
    EXPECT_EQ(mManager.GetGeometrySubStage(), 2);
}

// While the terrain is to be recreated or the game shuts down, stage 4 neither steps the
// geometry nor chooses physics.
TEST_F(QVTerrainManagerTest, GeometryAndPhysicsStopWhileRecreatingOrShuttingDown)
{
    for (const bool recreate : {true, false})
    {
        QVSteerableTerrainManager manager(&mGeneration);
        for (int32_t i = 0; i < 4; ++i)
            manager.Update();
        ASSERT_EQ(manager.GetStage(), 4);
        manager.AddPhysicsNode(MakeNode(mPlanetA.Get(), 0, true));
        if (recreate)
        {
            Post(QVMessage::Acquire(QV_MSG_RECREATE_TERRAIN));
            mGeneration.ProcessMessages();
            ASSERT_TRUE(mGeneration.IsRecreateTerrainPending());
        }
        else
        {
            mpHost->mShuttingDown = true;
        }
        manager.Update();
        EXPECT_EQ(manager.GetGeometrySubStage(), 0) << recreate;
        EXPECT_EQ(manager.GetPhysicsReadyCount(), 0) << "the physics loop did not run";
        manager.Reset();
        mpHost->mShuttingDown = false;
    }
}

// Stage 5 counts the physics-list nodes that have their body and completes when all have.
TEST_F(QVTerrainManagerTest, PhysicsStageCompletesWhenEveryListedNodeHasItsBody)
{
    ASSERT_EQ(RunUntilStage(5), 14);
    mManager.AddPhysicsNode(MakeNode(mPlanetA.Get(), 0, true));
    mManager.AddPhysicsNode(MakeNode(mPlanetA.Get(), 1, true));
    mManager.AddGeometryNode(MakeNode(mPlanetA.Get(), 1));
    mManager.Update();
    EXPECT_EQ(mManager.GetPhysicsReadyCount(), 2);
    EXPECT_EQ(mManager.GetStage(), QVTerrainManager::QV_STAGE_DONE);
    EXPECT_TRUE(mManager.GetPhysicsList().IsEmpty());
    EXPECT_TRUE(mManager.GetGeometryList().IsEmpty());
}

TEST_F(QVTerrainManagerTest, ASmallerDepthOrASmallerDistanceReplacesThePhysicsChoice)
{
    struct Case
    {
        int32_t depth;
        double distance;
        bool replaces;
    };
    // Against a chosen node of depth 3 at distance 100.
    const Case cases[] = {
        {2, 500.0, true},  // shallower, farther
        {5, 50.0, true},   // deeper, nearer: a smaller distance alone is enough
        {3, 100.0, false}, // the same: the first stays
        {4, 200.0, false}, // deeper and farther
        {3, 99.0, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QVTerrainManager::ReplacesPhysicsChoice(c.depth, c.distance, 3, 100.0), c.replaces)
            << c.depth << " " << c.distance;
    }
}

// An idle frame (not dirty) collects the work, builds every listed body and empties both lists;
// the stage does not move.
TEST_F(QVTerrainManagerTest, AnIdleFrameBuildsAllPhysicsAndEmptiesTheLists)
{
    mManager.SetDirty(false);
    mManager.AddPhysicsNode(MakeNode(mPlanetA.Get(), 0, true));
    mManager.AddPhysicsNode(MakeNode(mPlanetA.Get(), 1, true));
    mManager.AddGeometryNode(MakeNode(mPlanetA.Get(), 1));
    mManager.Update();
    EXPECT_EQ(mManager.GetStage(), 0);
    EXPECT_EQ(mManager.GetPhysicsReadyCount(), 2);
    EXPECT_TRUE(mManager.GetPhysicsList().IsEmpty());
    EXPECT_TRUE(mManager.GetGeometryList().IsEmpty());
    EXPECT_EQ(mManager.GetLODPassCount(), 0);
}

// Reset zeroes the counters and empties the lists but leaves dirty as it was, so a dirty
// manager starts a new pass at stage 0.
TEST_F(QVTerrainManagerTest, ResetKeepsTheDirtyFlag)
{
    for (const bool dirty : {true, false})
    {
        QVSteerableTerrainManager manager(&mGeneration);
        for (int32_t i = 0; i < 6; ++i)
            manager.Update();
        manager.AddGeometryNode(MakeNode(mPlanetA.Get(), 0));
        manager.AddPhysicsNode(MakeNode(mPlanetA.Get(), 0));
        manager.SetRestartStage(3);
        manager.SetDirty(dirty);
        manager.Reset();
        EXPECT_EQ(manager.IsDirty(), dirty);
        EXPECT_EQ(manager.GetStage(), 0);
        EXPECT_EQ(manager.GetGeometrySubStage(), 0);
        EXPECT_EQ(manager.GetLODPassCount(), 0);
        EXPECT_EQ(manager.GetRestartStage(), QVTerrainManager::QV_NO_RESTART);
        EXPECT_EQ(manager.GetGenerationMilliseconds(), 0.0);
        EXPECT_TRUE(manager.GetGeometryList().IsEmpty());
        EXPECT_TRUE(manager.GetPhysicsList().IsEmpty());
        manager.Update();
        EXPECT_EQ(manager.GetStage(), dirty ? 1 : 0);
    }
}

// A completed piece lowers its count, never below 0, and sends (total, remaining) to the
// gameplay context each time.
TEST_F(QVTerrainManagerTest, CompletedPiecesSendProgressWithoutGoingBelowZero)
{
    const size_t before = mGameplay.Take("QVMSG_SET_GENERATION_PROGRESS").size();
    mManager.OnGeometryCompleted();
    mManager.OnPhysicsCompleted();
    EXPECT_EQ(mManager.GetPendingGeometry(), 0);
    EXPECT_EQ(mManager.GetPendingPhysics(), 0);
    const std::vector<QVRecordedMessage> progress = mGameplay.Take("QVMSG_SET_GENERATION_PROGRESS");
    ASSERT_EQ(progress.size(), before + 2);
    EXPECT_EQ(progress.back().mInts[0], 0);
    EXPECT_EQ(progress.back().mInts[1], 0);
}

// A planet released during a pass leaves no node in the work lists or the depth lists; the
// other planet's nodes stay.
TEST_F(QVTerrainManagerTest, AForgottenPlanetLeavesNoNodeInAnyList)
{
    QVTerrainNode* keptGeometry = MakeNode(mPlanetB.Get(), 1);
    QVTerrainNode* keptPhysics = MakeNode(mPlanetB.Get(), 0);
    mManager.AddGeometryNode(MakeNode(mPlanetA.Get(), 1));
    mManager.AddGeometryNode(keptGeometry);
    mManager.AddGeometryNode(MakeNode(mPlanetA.Get(), 2));
    mManager.AddPhysicsNode(MakeNode(mPlanetA.Get(), 0));
    mManager.AddPhysicsNode(keptPhysics);
    for (const QVSmartReference<QVTerrainNode>& node : mNodes)
        mManager.AddNodeAtDepth(node.Get());

    mManager.ForgetPlanet(mPlanetA.Get());
    ASSERT_EQ(mManager.GetGeometryList().GetCount(), 1);
    EXPECT_EQ(mManager.GetGeometryList()[0], keptGeometry);
    ASSERT_EQ(mManager.GetPhysicsList().GetCount(), 1);
    EXPECT_EQ(mManager.GetPhysicsList()[0], keptPhysics);
    for (int32_t depth = 0; depth < QVTerrainManager::QV_DEPTH_COUNT; ++depth)
    {
        for (QVTerrainNode* node : mManager.GetNodesAtDepth(depth))
            EXPECT_EQ(node->GetPlanetGen(), mPlanetB.Get()) << depth;
    }
}

// The heightmap request sets each physics-list node's geometry level to its detail level.
TEST_F(QVTerrainManagerTest, HeightmapRequestsSetTheGeometryLevel)
{
    QVTerrainNode* shallow = MakeNode(mPlanetA.Get(), 0);
    QVTerrainNode* deep = MakeNode(mPlanetA.Get(), 6);
    shallow->SetOwnLODLevel(4);
    deep->SetOwnLODLevel(3);
    deep->SetNeighborLODLevel(5);
    mManager.AddPhysicsNode(shallow);
    mManager.AddPhysicsNode(deep);
    mManager.RequestHeightmaps();
    EXPECT_EQ(shallow->GetGeometryLODLevel(), 4);
    EXPECT_EQ(deep->GetGeometryLODLevel(), 5);
}
