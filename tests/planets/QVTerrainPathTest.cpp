// The terrain of a small planet end to end: a player moves along a scripted path over the real
// face quadtrees; after each step the real terrain manager runs a whole pass frame by frame (the
// detail update, the work collection, the heightmap requests, the ten geometry stages of every
// leaf, the physics bodies) with heights from an analytic function served at once by the render
// side. After every pass the trees keep their rules, every leaf has its geometry, no crack opens
// along any edge between neighbours of different depths or faces, the manager's counts are
// settled and its progress reports end at nothing remaining.

#include "QVTerrainCrackCheck.h"
#include "QVTerrainTestHeights.h"
#include "QVTerrainTestPlanet.h"

#include "planets/QVGenerationContext.h"
#include "planets/QVGenerationMessages.h"
#include "content/planets/QVPlanetDef.h"
#include "planets/terrain/QVTerrainManager.h"
#include "render/content/QVRenderContentOps.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
QVPreciseVector Direction(double inX, double inY, double inZ)
{
    return QVPreciseVector(inX, inY, inZ).Unit();
}

// One step of the path: a direction from the planet's centre and the height above the radius.
struct QVPathPoint
{
    QVPreciseVector mDirection;
    double mAltitude;
};

// inSteps points from inFrom to inTo (unit directions) at inAltitude, inFrom left out.
void AddArc(std::vector<QVPathPoint>& ioPath, const QVPreciseVector& inFrom, const QVPreciseVector& inTo,
            int32_t inSteps, double inAltitude)
{
    for (int32_t i = 1; i <= inSteps; ++i)
    {
        const double t = static_cast<double>(i) / inSteps;
        ioPath.push_back({inFrom.Times(1.0 - t).Plus(inTo.Times(t)).Unit(), inAltitude});
    }
}

// Low along face 0, over the edge onto face 3, into the corner of faces 0, 3 and 4 and across
// face 4; up above the detailed altitude; straight down onto the corner of faces 1, 2 and 5
// and a little along.
std::vector<QVPathPoint> ScriptedPath()
{
    const double low = 5.0;
    std::vector<QVPathPoint> path{{Direction(0.1, 0.2, 1), low}};
    AddArc(path, Direction(0.1, 0.2, 1), Direction(1, 0, 1), 4, low);
    AddArc(path, Direction(1, 0, 1), Direction(1, 1, 1), 3, low);
    AddArc(path, Direction(1, 1, 1), Direction(0.2, 1, 0.1), 3, low);
    path.push_back({Direction(0.2, 1, 0.1), 4000.0});
    path.push_back({Direction(-1, -1, -1), low});
    AddArc(path, Direction(-1, -1, -1), Direction(-1, -0.6, -1), 2, low);
    return path;
}

// The player at a path point, heading for the next one.
void MoveAlong(QVTerrainTestPlanet& ioPlanet, const std::vector<QVPathPoint>& inPath, size_t inStep)
{
    const QVPathPoint& point = inPath[inStep];
    const QVPreciseVector position = point.mDirection.Times(ioPlanet.GetRadius() + point.mAltitude);
    const QVPathPoint& next = inPath[inStep + 1 < inPath.size() ? inStep + 1 : inStep];
    const QVPreciseVector ahead = next.mDirection.Times(ioPlanet.GetRadius() + next.mAltitude);
    ioPlanet.MovePlayer(position, position.Plus(ahead.Minus(position).Times(0.01)));
}

// What the checks went over, for the test's closing line.
struct QVPathFigures
{
    int32_t mLeaves = 0;
    int32_t mEdgePoints = 0;
    int32_t mCornerMismatches = 0;
    double mMaxCornerAngle = 0.0;
};

// The progress reports of one pass: (total, remaining) in the order sent.
std::vector<std::pair<int32_t, int32_t>> TakeProgress(QVContext& ioGameplay)
{
    QVArray<QVMessage*> messages;
    ioGameplay.TakeInboxMessagesOfType(QVMSG_SET_GENERATION_PROGRESS, messages);
    std::vector<std::pair<int32_t, int32_t>> progress;
    for (QVMessage* message : messages)
    {
        progress.emplace_back(message->GetArgument<int32_t>(0), message->GetArgument<int32_t>(1));
        QVMessage::Release(message);
    }
    return progress;
}

// Whether each node (by face, depth and corner) is split or a leaf.
std::map<std::string, bool> SplitState(const QVTerrainTestPlanet& inPlanet)
{
    std::map<std::string, bool> state;
    for (const QVTerrainNode* node : inPlanet.GetNodes())
    {
        state["face " + std::to_string(node->GetFace()) + " depth " + std::to_string(node->GetDepth()) + " at " +
              std::to_string(node->GetU0()) + ", " + std::to_string(node->GetV0())] = node->HasChildren();
    }
    return state;
}

// Splits (nodes split now that were not split before, new ones too) and merges (nodes split
// before that are leaves now; their subtrees go with them) between two states.
void CountChanges(const std::map<std::string, bool>& inBefore, const std::map<std::string, bool>& inAfter,
                  int32_t& ioSplits, int32_t& ioMerges)
{
    for (const auto& [node, split] : inAfter)
    {
        const auto before = inBefore.find(node);
        if (split && (before == inBefore.end() || !before->second))
            ++ioSplits;
    }
    for (const auto& [node, split] : inBefore)
    {
        const auto after = inAfter.find(node);
        if (split && after != inAfter.end() && !after->second)
            ++ioMerges;
    }
}

// One cycle of the generation context's stages (0 to 6), frame by frame, with the render
// side answering heightmap requests; true when it reported the generation complete.
bool RunCycle(QVTerrainTestPlanet& ioPlanet)
{
    QVGenerationContext& generation = ioPlanet.GetGeneration();
    for (int32_t frame = 0; frame < 2000; ++frame)
    {
        generation.ProcessMessages();
        generation.Update();
        QVServeTestHeightmaps(ioPlanet.GetRenderSide());
        QVArray<QVMessage*> completions;
        ioPlanet.GetGameplaySide().TakeInboxMessagesOfType(QVMSG_SET_GENERATION_COMPLETE, completions);
        for (QVMessage* message : completions)
            QVMessage::Release(message);
        if (!completions.IsEmpty())
            return true;
    }
    return false;
}

class QVTerrainPathTest : public ::testing::Test
{
protected:
    QVTerrainPathTest()
    {
        // The render side's factory makes the pooled terrain geometries of the last stage.
        QVRenderContentOps::Install();
    }

    // One pass of the terrain manager as the generation context runs it: Update each frame
    // until the pass is done, then Finish; the render side answers each frame's heightmap
    // requests before the next frame. Returns the frames taken (0 when the pass did not end).
    static int32_t RunPass(QVTerrainTestPlanet& ioPlanet)
    {
        QVTerrainManager& manager = ioPlanet.GetManager();
        manager.SetDirty(true);
        for (int32_t frame = 1; frame <= 2000; ++frame)
        {
            manager.Update();
            QVServeTestHeightmaps(ioPlanet.GetRenderSide());
            if (manager.GetStage() == QVTerrainManager::QV_STAGE_DONE)
            {
                manager.Finish();
                return frame;
            }
        }
        return 0;
    }

    // Every check of a completed pass; faults are reported with the step.
    static void CheckPass(QVTerrainTestPlanet& ioPlanet, bool inTerrainActive, QVPathFigures& ioFigures)
    {
        CheckCounts(ioPlanet);
        CheckTerrain(ioPlanet, inTerrainActive, ioFigures);
    }

    // The manager after a pass: nothing pending, and the progress of the pass in order.
    static void CheckCounts(QVTerrainTestPlanet& ioPlanet)
    {
        QVTerrainManager& manager = ioPlanet.GetManager();
        EXPECT_EQ(manager.GetPendingGeometry(), 0);
        EXPECT_EQ(manager.GetPendingPhysics(), 0);
        EXPECT_FALSE(manager.IsDirty());
        EXPECT_EQ(manager.GetStage(), 0);

        // The progress: one report per completed vertex grid or body, each with the total of the
        // pass's collection and the remaining count going down to 0. Leaves whose grid is
        // rebuilt although they had vertices when collected (a new level, a physics heightfield
        // of another level) report as well: the count stops at 0 rather than going below.
        const std::vector<std::pair<int32_t, int32_t>> progress = TakeProgress(ioPlanet.GetGameplaySide());
        const int32_t total = manager.GetTotalPending();
        EXPECT_GE(progress.size(), static_cast<size_t>(total));
        for (size_t i = 0; i < progress.size(); ++i)
        {
            EXPECT_EQ(progress[i].first, total);
            EXPECT_GE(progress[i].second, 0);
            EXPECT_LT(progress[i].second, total > 0 ? total : 1);
            if (i > 0)
            {
                EXPECT_LE(progress[i].second, progress[i - 1].second);
            }
        }
        if (!progress.empty())
        {
            EXPECT_EQ(progress.back().second, 0);
        }
    }

    // The trees by their rules; with the terrain shown, every leaf with its geometry and no crack.
    static void CheckTerrain(QVTerrainTestPlanet& ioPlanet, bool inTerrainActive, QVPathFigures& ioFigures)
    {
        EXPECT_EQ(ioPlanet.CheckQuadtree(), std::vector<std::string>());
        const std::vector<QVTerrainNode*> leaves = ioPlanet.GetLeaves();
        if (!inTerrainActive)
            return;
        for (const QVTerrainNode* leaf : leaves)
        {
            SCOPED_TRACE("leaf face " + std::to_string(leaf->GetFace()) + " depth " + std::to_string(leaf->GetDepth()) +
                         " at " + std::to_string(leaf->GetU0()) + ", " + std::to_string(leaf->GetV0()));
            EXPECT_NE(leaf->GetTerrainGeometry(), nullptr);
            EXPECT_EQ(leaf->GetGenerationStage(), QVTerrainNode::QV_STAGE_IDLE);
            EXPECT_EQ(leaf->GetGeometryLODLevel(), leaf->GetLODLevel());
            EXPECT_GE(leaf->GetRowWidth(), 2);
        }
        ioFigures.mLeaves += static_cast<int32_t>(leaves.size());

        const QVCrackCheckResult cracks = QVCheckTerrainCracks(leaves, 1e-3);
        // The first faults name the seams; the count says how many more.
        EXPECT_EQ(cracks.mFaults.size(), 0u) << "crack faults";
        for (size_t i = 0; i < cracks.mFaults.size() && i < 10; ++i)
            ADD_FAILURE() << cracks.mFaults[i];
        EXPECT_GT(cracks.mEdgePointsChecked, 0);
        EXPECT_GT(cracks.mExactCopiesChecked, 0);
        EXPECT_GT(cracks.mNormalsChecked, 0);
        // Around a corner beside a subdivided node the corner rule cannot pass the normal on:
        // the normals there stay a fraction of a degree apart, and no more.
        int32_t wideCorners = 0;
        for (const auto& [where, angle] : cracks.mCornerNormalMismatches)
        {
            if (angle >= 0.01 && ++wideCorners <= 10)
                ADD_FAILURE() << where << ": corner normals " << angle << " rad apart";
        }
        EXPECT_EQ(wideCorners, 0);
        ioFigures.mCornerMismatches += static_cast<int32_t>(cracks.mCornerNormalMismatches.size());
        for (const auto& mismatch : cracks.mCornerNormalMismatches)
            ioFigures.mMaxCornerAngle = std::max(ioFigures.mMaxCornerAngle, mismatch.second);
        ioFigures.mEdgePoints += cracks.mEdgePointsChecked;
    }
};
} // namespace

// The player walks low over planets of depth 2, 3 and 4 along face 0, over the edge onto face
// 3, into the corner where faces 0, 3 and 4 meet and across face 4, climbs above the detailed
// altitude (every subtree merges), and comes straight back down onto the cube corner of faces 1,
// 2 and 5 (the trees grow there in one pass).
TEST_F(QVTerrainPathTest, APlayerAlongAScriptedPathKeepsTheTerrainWholeAfterEveryPass)
{
    struct Case
    {
        double mRadius;
        int32_t mDepth;
    };
    for (const Case& test : {Case{1000.0, 2}, Case{2000.0, 3}, Case{4000.0, 4}})
    {
        SCOPED_TRACE("depth " + std::to_string(test.mDepth));
        QVTerrainTestPlanet planet(test.mRadius);
        ASSERT_EQ(planet.GetDef()->GetLODDepth(), test.mDepth);
        const std::vector<QVPathPoint> path = ScriptedPath();

        int32_t splits = 0;
        int32_t merges = 0;
        QVPathFigures figures;
        int32_t frames = 0;
        std::map<std::string, bool> state = SplitState(planet);
        // What the set-up sent (the thread's first progress report of nothing) is not the path's.
        planet.DropSideMessages();
        for (size_t step = 0; step < path.size(); ++step)
        {
            SCOPED_TRACE("step " + std::to_string(step));
            const QVPathPoint& point = path[step];
            const QVPreciseVector position = point.mDirection.Times(planet.GetRadius() + point.mAltitude);
            MoveAlong(planet, path, step);

            const int32_t passFrames = RunPass(planet);
            ASSERT_GT(passFrames, 0) << "the pass did not end";
            frames += passFrames;
            const bool active = point.mAltitude < 3000.0;
            CheckPass(planet, active, figures);
            if (active)
            {
                EXPECT_EQ(planet.FindLeafUnder(position)->GetDepth(), test.mDepth);
                // The body under the player: the leaf there carries physics.
                EXPECT_NE(planet.FindLeafUnder(position)->GetPhysics(), nullptr);
            }
            else
            {
                EXPECT_EQ(planet.GetNodes().size(), 6u);
            }

            const std::map<std::string, bool> now = SplitState(planet);
            CountChanges(state, now, splits, merges);
            state = now;
            planet.DropSideMessages();
        }

        EXPECT_GT(splits, 0);
        EXPECT_GT(merges, 0);
        EXPECT_EQ(planet.mReports.GetTexts(), std::vector<std::string>());
        std::printf("depth %d: path steps %zu, passes' frames %d, leaves checked %d, edge points %d, "
                    "T-corner normal differences %d (at most %.2g rad), splits %d, merges %d\n",
                    test.mDepth, path.size(), frames, figures.mLeaves, figures.mEdgePoints, figures.mCornerMismatches,
                    figures.mMaxCornerAngle, splits, merges);
    }
}

// The same path with the generation context's own stage machine doing the work, as on its
// thread: each step the host reports the new position, stage 1 takes it and runs the altitude
// update (whose detail check asks for a pass when a leaf's level moves), stage 2 steps the
// terrain manager frame by frame until its pass is done, and stage 5 reports the generation
// complete. After each cycle the terrain is whole; after a cycle that ran a pass the counts
// are settled too; a further cycle without a move runs no pass.
TEST_F(QVTerrainPathTest, TheGenerationStagesRunThePassesAlongThePath)
{
    QVTerrainTestPlanet planet(2000.0);
    QVTerrainManager& manager = planet.GetManager();
    const std::vector<QVPathPoint> path = ScriptedPath();
    planet.DropSideMessages();

    int32_t passes = 0;
    QVPathFigures figures;
    for (size_t step = 0; step < path.size(); ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        MoveAlong(planet, path, step);
        const int32_t passesBefore = manager.GetLODPassCount();
        ASSERT_TRUE(RunCycle(planet)) << "the cycle did not end";
        const bool passRan = manager.GetLODPassCount() > passesBefore;
        passes += passRan ? 1 : 0;
        if (passRan)
        {
            CheckCounts(planet);
        }
        CheckTerrain(planet, path[step].mAltitude < 3000.0, figures);
        planet.DropSideMessages();

        // The player stays: the next cycle's detail check finds every leaf at its level and asks
        // for no pass, and the idle work changes nothing.
        const std::vector<std::string> shape = planet.GetShape();
        const int32_t passesSettled = manager.GetLODPassCount();
        ASSERT_TRUE(RunCycle(planet)) << "the idle cycle did not end";
        EXPECT_EQ(manager.GetLODPassCount(), passesSettled) << "a pass without a move";
        EXPECT_EQ(planet.GetShape(), shape);
        planet.DropSideMessages();
    }
    // The player's moves along the path change levels: most steps need a pass.
    EXPECT_GE(passes, static_cast<int32_t>(path.size()) / 2);
    EXPECT_EQ(planet.mReports.GetTexts(), std::vector<std::string>());
    std::printf("stages: path steps %zu, passes %d, leaves checked %d, edge points %d, T-corner normal differences %d "
                "(at most %.2g rad)\n",
                path.size(), passes, figures.mLeaves, figures.mEdgePoints, figures.mCornerMismatches,
                figures.mMaxCornerAngle);
}
