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

#include "planets/QVGenerationMessages.h"
#include "planets/QVPlanetDef.h"
#include "planets/terrain/QVTerrainManager.h"
#include "render/content/QVRenderContentOps.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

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
    static void CheckPass(QVTerrainTestPlanet& ioPlanet, bool inTerrainActive, int32_t& ioLeavesChecked,
                          int32_t& ioEdgePoints)
    {
        QVTerrainManager& manager = ioPlanet.GetManager();
        EXPECT_EQ(ioPlanet.CheckQuadtree(), std::vector<std::string>());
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
        ioLeavesChecked += static_cast<int32_t>(leaves.size());

        const QVCrackCheckResult cracks = QVCheckTerrainCracks(leaves, 1e-3);
        for (const std::string& fault : cracks.mFaults)
            ADD_FAILURE() << fault;
        EXPECT_GT(cracks.mEdgePointsChecked, 0);
        EXPECT_GT(cracks.mExactCopiesChecked, 0);
        EXPECT_GT(cracks.mNormalsChecked, 0);
        // Around a corner beside a subdivided node the corner rule cannot pass the normal on:
        // the normals there stay a fraction of a degree apart, and no more.
        for (const auto& [where, angle] : cracks.mCornerNormalMismatches)
            EXPECT_LT(angle, 0.01) << where;
        ioEdgePoints += cracks.mEdgePointsChecked;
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
        const double low = 5.0;
        std::vector<QVPathPoint> path{{Direction(0.1, 0.2, 1), low}};
        AddArc(path, Direction(0.1, 0.2, 1), Direction(1, 0, 1), 4, low);
        AddArc(path, Direction(1, 0, 1), Direction(1, 1, 1), 3, low);
        AddArc(path, Direction(1, 1, 1), Direction(0.2, 1, 0.1), 3, low);
        path.push_back({Direction(0.2, 1, 0.1), 4000.0});
        path.push_back({Direction(-1, -1, -1), low});
        AddArc(path, Direction(-1, -1, -1), Direction(-1, -0.6, -1), 2, low);

        int32_t splits = 0;
        int32_t merges = 0;
        int32_t leavesChecked = 0;
        int32_t edgePoints = 0;
        int32_t frames = 0;
        std::map<std::string, bool> state = SplitState(planet);
        // What the set-up sent (the thread's first progress report of nothing) is not the path's.
        planet.DropSideMessages();
        for (size_t step = 0; step < path.size(); ++step)
        {
            SCOPED_TRACE("step " + std::to_string(step));
            const QVPathPoint& point = path[step];
            const QVPreciseVector position = point.mDirection.Times(planet.GetRadius() + point.mAltitude);
            const QVPathPoint& next = path[step + 1 < path.size() ? step + 1 : step];
            const QVPreciseVector ahead = next.mDirection.Times(planet.GetRadius() + next.mAltitude);
            planet.MovePlayer(position, position.Plus(ahead.Minus(position).Times(0.01)));

            const int32_t passFrames = RunPass(planet);
            ASSERT_GT(passFrames, 0) << "the pass did not end";
            frames += passFrames;
            const bool active = point.mAltitude < 3000.0;
            CheckPass(planet, active, leavesChecked, edgePoints);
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
        std::printf("depth %d: path steps %zu, passes' frames %d, leaves checked %d, edge points %d, splits %d, "
                    "merges %d\n",
                    test.mDepth, path.size(), frames, leavesChecked, edgePoints, splits, merges);
    }
}
