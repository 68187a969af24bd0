// The face quadtrees: split and merge around the player, links across faces and depths, the
// stubs, and the balancing that keeps adjacent leaves within one depth.

#include "QVTerrainTestPlanet.h"

#include "content/planets/QVPlanetDef.h"
#include "planets/QVTerrainUtil.h"
#include "planets/terrain/QVTerrainStub.h"
#include "render/geometry/QVTerrainGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
QVPreciseVector DirectionTerrainQuadtree(double inX, double inY, double inZ)
{
    return QVPreciseVector(inX, inY, inZ).Unit();
}

// Points from inFrom to inTo (unit directions), inSteps of them after inFrom.
std::vector<QVPreciseVector> Arc(const QVPreciseVector& inFrom, const QVPreciseVector& inTo, int32_t inSteps)
{
    std::vector<QVPreciseVector> points;
    for (int32_t i = 1; i <= inSteps; ++i)
    {
        const double t = static_cast<double>(i) / inSteps;
        points.push_back(inFrom.Times(1.0 - t).Plus(inTo.Times(t)).Unit());
    }
    return points;
}

int32_t CountStubs(QVTerrainTestPlanet& ioPlanet)
{
    int32_t count = 0;
    for (QVTerrainNode* node : ioPlanet.GetNodes())
    {
        for (int32_t i = 0; i < node->GetChildCount(); ++i)
            count += dynamic_cast<QVTerrainStub*>(node->GetChild(i)) ? 1 : 0;
    }
    return count;
}
} // namespace

// The player flies low over a depth-4 planet: along face 0, over the edge to face 3, into the
// corner where faces 0, 3 and 4 meet, across face 4 and round to face 5, then leaves and comes
// straight back down. After every update the trees keep their rules, the leaf under the player
// is of the finest depth, and the trees are the ones a planet that never saw the path builds
// for the same player.
TEST(QVTerrainQuadtree, FollowsAScriptedPathByItsRules)
{
    QVTerrainTestPlanet planet(4000.0);
    ASSERT_EQ(planet.GetDef()->GetLODDepth(), 4);
    const double altitude = 10.0;
    std::vector<QVPreciseVector> path{DirectionTerrainQuadtree(0, 0, 1)};
    for (const auto& [from, to] : std::vector<std::pair<QVPreciseVector, QVPreciseVector>>{
             {DirectionTerrainQuadtree(0, 0, 1), DirectionTerrainQuadtree(1, 0, 1)},
             {DirectionTerrainQuadtree(1, 0, 1), DirectionTerrainQuadtree(1, 1, 1)},
             {DirectionTerrainQuadtree(1, 1, 1), DirectionTerrainQuadtree(0, 1, 0)},
             {DirectionTerrainQuadtree(0, 1, 0), DirectionTerrainQuadtree(0, 1, -1)},
             {DirectionTerrainQuadtree(0, 1, -1), DirectionTerrainQuadtree(0.2, 0.1, -1)}})
    {
        for (const QVPreciseVector& point : Arc(from, to, 5))
            path.push_back(point);
    }

    for (size_t step = 0; step < path.size(); ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        const QVPreciseVector position = path[step].Times(planet.GetRadius() + altitude);
        const QVPreciseVector next = path[step + 1 < path.size() ? step + 1 : step].Times(planet.GetRadius() + altitude);
        planet.MovePlayer(position, position.Plus(next.Minus(position).Times(0.1)));
        planet.UpdateLOD();
        EXPECT_EQ(planet.CheckQuadtree(), std::vector<std::string>());
        EXPECT_EQ(planet.FindLeafUnder(position)->GetDepth(), 4);
        EXPECT_GT(CountStubs(planet), 0);

        QVTerrainTestPlanet fresh(4000.0);
        fresh.MovePlayer(position, position.Plus(next.Minus(position).Times(0.1)));
        fresh.UpdateLOD();
        EXPECT_EQ(planet.GetShape(), fresh.GetShape());
    }

    // Away above the detailed altitude: every subtree goes in one update.
    planet.MovePlayer(DirectionTerrainQuadtree(0, 0, 1).Times(planet.GetRadius() + 5000.0));
    planet.UpdateLOD();
    EXPECT_EQ(planet.GetNodes().size(), 6u);
    EXPECT_EQ(planet.CheckQuadtree(), std::vector<std::string>());
    EXPECT_EQ(CountStubs(planet), 0);

    // Straight back down onto a cube corner: the whole tree grows in one update.
    const QVPreciseVector corner = DirectionTerrainQuadtree(-1, -1, -1).Times(planet.GetRadius() + altitude);
    planet.MovePlayer(corner);
    planet.UpdateLOD();
    EXPECT_EQ(planet.CheckQuadtree(), std::vector<std::string>());
    EXPECT_EQ(planet.FindLeafUnder(corner)->GetDepth(), 4);
    EXPECT_EQ(planet.mReports.GetTexts(), std::vector<std::string>());
}

// Without detail (player far away, or above HiDetailAltitude) only the six roots exist, each a
// leaf linked to its four cube neighbours; far away every node has the coarsest level. Far away
// below a detail altitude that high, the roots split once (they always do while the terrain is
// active) and nothing deeper.
TEST(QVTerrainQuadtree, OnlyRootsWithoutDetail)
{
    struct Case
    {
        const char* mName;
        double mAltitude;
        float mHiDetailAltitude;
        size_t mNodes;
    };
    for (const Case& c : {Case{"far away", 1e6, 3000.0f, 6}, Case{"just above the detail altitude", 500.0, 400.0f, 6},
                          Case{"far away below the detail altitude", 1e6, 1e9f, 30}})
    {
        SCOPED_TRACE(c.mName);
        QVTerrainTestPlanet planet(2000.0, c.mHiDetailAltitude);
        planet.MovePlayerOver(0, 0.1, 0.2, c.mAltitude);
        planet.UpdateLOD();
        ASSERT_EQ(planet.GetNodes().size(), c.mNodes);
        for (QVTerrainNode* node : planet.GetNodes())
        {
            if (c.mAltitude > 1e5)
            {
                EXPECT_EQ(node->GetLODLevel(), 5);
            }
            else
            {
                EXPECT_GT(node->GetLODLevel(), 5); // near, but the terrain is not active
            }
        }
        EXPECT_EQ(planet.CheckQuadtree(), std::vector<std::string>());
        EXPECT_EQ(planet.GetManager().GetNodesAtDepth(2).GetCount(), 0);
    }
}

// A depth-1 planet: the roots split while the terrain is active, and never deeper.
TEST(QVTerrainQuadtree, DepthOneSplitsOnce)
{
    QVTerrainTestPlanet planet(300.0);
    ASSERT_EQ(planet.GetDef()->GetLODDepth(), 1);
    planet.MovePlayerOver(2, 0.3, -0.4, 1.0);
    planet.UpdateLOD();
    EXPECT_EQ(planet.GetNodes().size(), 6u + 24u);
    for (QVTerrainNode* leaf : planet.GetLeaves())
        EXPECT_EQ(leaf->GetDepth(), 1);
    // The finest level there is, and still no split at depth 1.
    QVTerrainNode* under = planet.FindLeafUnder(planet.GetPlanet()->GetPlayerPosition());
    EXPECT_EQ(under->GetOwnLODLevel(), 6);
    EXPECT_FALSE(under->ShouldHaveChildren());
    EXPECT_EQ(planet.CheckQuadtree(), std::vector<std::string>());
    EXPECT_EQ(planet.mReports.GetTexts(), std::vector<std::string>());
}

// The level falls by one for every doubling of the distance and height limits: level D + 5
// within 2 cells, then one less per doubling down to 5; both the distance and the height
// must be within the limits of a level.
TEST(QVTerrainQuadtree, LevelFromDistanceAndHeight)
{
    QVTerrainTestPlanet planet(4000.0, 1e9f);
    const double cell = planet.GetDef()->GetLeafCellSize();
    QVTerrainNode* root = planet.GetRoot(1);
    const QVPreciseVector centre = root->GetCentre();
    struct Case
    {
        double mCells;  // distance along the surface from the root's centre, in cells
        double mHeight; // altitude, in cells
        int32_t mLevel;
    };
    for (const Case& c : {Case{0.0, 0.0, 9}, Case{1.9, 1.9, 9}, Case{2.1, 0.0, 8}, Case{0.0, 2.1, 8},
                          Case{3.9, 3.9, 8}, Case{7.9, 0.5, 7}, Case{15.9, 0.5, 6}, Case{16.1, 0.5, 5},
                          Case{0.5, 100.0, 5}})
    {
        SCOPED_TRACE(std::to_string(c.mCells) + " cells, height " + std::to_string(c.mHeight));
        // Off the centre along the surface by the chord that has the wanted length.
        const double angle = 2.0 * std::asin(c.mCells * cell / (2.0 * planet.GetRadius()));
        const QVPreciseVector up = centre.Unit();
        const QVPreciseVector side = QVPreciseVector(1, 0, 0).Minus(up.Times(up.x)).Unit();
        const QVPreciseVector direction = up.Times(std::cos(angle)).Plus(side.Times(std::sin(angle)));
        planet.MovePlayer(direction.Times(planet.GetRadius() + c.mHeight * cell));
        EXPECT_NEAR(root->GetViewerDistance(planet.GetPlanet()->GetPredictedPlayerPosition()), c.mCells * cell, 1e-6);
        EXPECT_EQ(root->ComputeLODLevel(), c.mLevel);
    }
}

// A merge and a split of the same node in one update: the four children come back with their
// subtrees and their marks cleared, and the merge alone does not ask for another round.
TEST(QVTerrainQuadtree, MergeThenSplitKeepsTheChildren)
{
    QVTerrainTestPlanet planet(2000.0);
    planet.MovePlayerOver(0, 0.1, 0.1, 1.0);
    planet.UpdateLOD();
    QVTerrainNode* node = planet.FindLeafUnder(planet.GetPlanet()->GetPlayerPosition());
    node = node->GetParent()->AsTerrainNode()->GetParent()->AsTerrainNode(); // depth 1, two levels of children
    ASSERT_EQ(node->GetDepth(), 1);
    ASSERT_TRUE(node->HasChildren());
    QVTerrainNode* children[4];
    for (int32_t i = 0; i < 4; ++i)
        children[i] = node->GetChildNode(i);
    QVTerrainNode* grandchild = nullptr;
    for (QVTerrainNode* child : children)
        grandchild = child->HasChildren() ? child->GetChildNode(0) : grandchild;
    ASSERT_NE(grandchild, nullptr);

    node->SetOwnLODLevel(5);
    node->SetNeighborLODLevel(QVTerrainNode::QV_LEVEL_NONE);
    EXPECT_FALSE(node->UpdateLOD(0));
    EXPECT_FALSE(node->HasChildren());
    EXPECT_TRUE(children[0]->IsMarkedForRemoval());
    EXPECT_TRUE(grandchild->IsMarkedForRemoval());
    EXPECT_EQ(children[0]->GetNeighbor(NEIGHBOR_TOP).node, nullptr);

    node->SetOwnLODLevel(9);
    EXPECT_TRUE(node->UpdateLOD(0));
    EXPECT_TRUE(node->HasChildren());
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(node->GetChildNode(i), children[i]);
        EXPECT_FALSE(children[i]->IsMarkedForRemoval());
    }
    EXPECT_FALSE(grandchild->IsMarkedForRemoval());
    EXPECT_EQ(node->GetChildCount(), 4);

    // The next link pass gives the children their links again.
    node->UpdateLOD(1);
    EXPECT_EQ(children[0]->GetNeighbor(NEIGHBOR_TOP).node, children[2]);
    EXPECT_EQ(children[0]->GetNeighbor(NEIGHBOR_RIGHT).node, children[1]);
    planet.UpdateLOD();
    EXPECT_EQ(planet.CheckQuadtree(), std::vector<std::string>());
    EXPECT_EQ(planet.mReports.GetTexts(), std::vector<std::string>());
}

// A leaf that splits keeps its geometry until the update finishes; when a later round of the same
// update merges it again (its neighbours' levels fell back), the geometry it still has is its
// own and no fault. A node that had children before the update began has none to keep.
TEST(QVTerrainQuadtree, SplitAndMergeInOneUpdateKeepTheGeometry)
{
    QVTerrainTestPlanet planet(2000.0);
    planet.MovePlayerOver(0, 0.1, 0.1, 1.0);
    planet.UpdateLOD();
    // A coarse leaf of the face away from the player, which can split.
    QVTerrainNode* leaf = planet.GetRoot(5)->GetChildNode(0);
    ASSERT_NE(leaf, nullptr);
    ASSERT_FALSE(leaf->HasChildren());
    const QVSmartReference<QVTerrainGeometry> geometry(new QVTerrainGeometry());
    leaf->SetGeometry(geometry.Get());

    leaf->SetOwnLODLevel(leaf->GetDepth() + 12);
    EXPECT_TRUE(leaf->UpdateLOD(0));
    ASSERT_TRUE(leaf->HasChildren());
    leaf->SetOwnLODLevel(1);
    leaf->SetNeighborLODLevel(QVTerrainNode::QV_LEVEL_NONE);
    EXPECT_FALSE(leaf->UpdateLOD(0));
    EXPECT_FALSE(leaf->HasChildren());
    EXPECT_EQ(leaf->GetTerrainGeometry(), geometry.Get());
    EXPECT_EQ(planet.mReports.GetTexts(), std::vector<std::string>());

    // Split in one update and finished: a geometry found on it at a later merge is reported.
    leaf->SetOwnLODLevel(leaf->GetDepth() + 12);
    EXPECT_TRUE(leaf->UpdateLOD(0));
    leaf->FinishLODUpdate();
    leaf->SetGeometry(geometry.Get());
    leaf->SetOwnLODLevel(1);
    leaf->SetNeighborLODLevel(QVTerrainNode::QV_LEVEL_NONE);
    leaf->UpdateLOD(0);
    EXPECT_EQ(planet.mReports.GetTexts().size(), 1u);
    leaf->SetGeometry(nullptr);
}

// The level a node takes from a neighbour of level 12 is 11: from a leaf neighbour directly, and
// from a subdivided neighbour only through its children along the shared edge, whichever
// rotation the link has. Every root side of the cube is tried, with each child of the
// neighbour in turn holding the high level; which children touch the edge is decided on the
// sphere.
TEST(QVTerrainQuadtree, NeighbourLevelComesFromTheChildrenAlongTheEdge)
{
    QVTerrainTestPlanet planet(2000.0);
    planet.MovePlayerOver(0, 0.0, 0.0, 1.0);
    for (int32_t face = 0; face < 6; ++face)
        planet.GetRoot(face)->UpdateLOD(0); // every root splits (depth 0 always does)

    for (int32_t face = 0; face < 6; ++face)
    {
        QVTerrainNode* root = planet.GetRoot(face);
        for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
        {
            const QVTerrainNeighbor link = root->GetNeighbor(side);
            ASSERT_NE(link.node, nullptr);
            // The two ends of the shared edge.
            const double u = side == NEIGHBOR_LEFT ? -1.0 : 1.0;
            const double v = side == NEIGHBOR_BOTTOM ? -1.0 : 1.0;
            QVPreciseVector a, b;
            if (side == NEIGHBOR_TOP || side == NEIGHBOR_BOTTOM)
            {
                QVTerrainUtil::TransformFaceToUnitSpherePoint(-1.0, v, face, a);
                QVTerrainUtil::TransformFaceToUnitSpherePoint(1.0, v, face, b);
            }
            else
            {
                QVTerrainUtil::TransformFaceToUnitSpherePoint(u, -1.0, face, a);
                QVTerrainUtil::TransformFaceToUnitSpherePoint(u, 1.0, face, b);
            }
            for (int32_t high = 0; high < 4; ++high)
            {
                SCOPED_TRACE("face " + std::to_string(face) + " side " + std::to_string(side) + " child " +
                             std::to_string(high));
                QVTerrainNode* child = link.node->GetChildNode(high);
                // A corner of the child on the edge's line and not the far one: its side lies
                // on the edge when two of its corners are on the edge.
                int32_t onEdge = 0;
                for (double cu : {child->GetU0(), child->GetU1()})
                {
                    for (double cv : {child->GetV0(), child->GetV1()})
                    {
                        QVPreciseVector p;
                        QVTerrainUtil::TransformFaceToUnitSpherePoint(cu, cv, child->GetFace(), p);
                        const QVPreciseVector ab = b.Minus(a);
                        const double t = p.Minus(a).Dot(ab) / ab.LengthSqr();
                        // On the great circle through a and b and between them.
                        const QVPreciseVector normal = QVPreciseVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z,
                                                                       a.x * b.y - a.y * b.x).Unit();
                        if (std::abs(p.Dot(normal)) < 1e-9 && t > -1e-9 && t < 1.0 + 1e-9)
                            ++onEdge;
                    }
                }
                const bool touches = onEdge >= 2;
                for (QVTerrainNode* node : planet.GetNodes())
                {
                    node->SetOwnLODLevel(node->GetDepth() == 0 ? 4 : 3);
                    node->SetNeighborLODLevel(QVTerrainNode::QV_LEVEL_NONE);
                }
                child->SetOwnLODLevel(12);
                EXPECT_EQ(root->UpdateLOD(2), touches);
                EXPECT_EQ(root->GetLODLevel(), touches ? 11 : 4);
            }
        }
    }

    // A leaf neighbour gives its own level less one.
    QVTerrainTestPlanet flat(2000.0);
    flat.GetRoot(1)->SetOwnLODLevel(12);
    flat.GetRoot(0)->SetOwnLODLevel(6);
    EXPECT_TRUE(flat.GetRoot(0)->UpdateLOD(2));
    EXPECT_EQ(flat.GetRoot(0)->GetLODLevel(), 11);
    EXPECT_FALSE(flat.GetRoot(0)->UpdateLOD(2));
}

// Children's rectangles are the quadrants of their parent's, and their origins the corner
// positions rounded half away from zero.
TEST(QVTerrainQuadtree, QuadrantRectanglesAndRoundedOrigins)
{
    QVTerrainTestPlanet planet(1000.0);
    planet.MovePlayerOver(5, 0.0, 0.0, 1.0);
    planet.UpdateLOD();
    QVTerrainNode* root = planet.GetRoot(5);
    ASSERT_TRUE(root->HasChildren());
    const double expected[4][4] = {{-1, -1, 0, 0}, {0, -1, 1, 0}, {-1, 0, 0, 1}, {0, 0, 1, 1}};
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
    {
        SCOPED_TRACE(quadrant);
        QVTerrainNode* child = root->GetChildNode(quadrant);
        EXPECT_EQ(child->GetQuadrant(), quadrant);
        EXPECT_EQ(child->GetU0(), expected[quadrant][0]);
        EXPECT_EQ(child->GetV0(), expected[quadrant][1]);
        EXPECT_EQ(child->GetU1(), expected[quadrant][2]);
        EXPECT_EQ(child->GetV1(), expected[quadrant][3]);
    }
    for (QVTerrainNode* node : planet.GetNodes())
    {
        if (node->GetDepth() == 0)
            continue;
        const QVPreciseVector corner = node->GetCornerPosition();
        const QVPreciseVector& origin = node->GetOrigin();
        for (const auto& [c, o] : {std::pair{corner.x, origin.x}, std::pair{corner.y, origin.y}, std::pair{corner.z, origin.z}})
        {
            EXPECT_EQ(o, std::round(c));
            EXPECT_LE(std::abs(o - c), 0.5);
        }
    }
}

// Removing the planet releases every node: the trees with their stubs and cross-face links go
// without touching freed nodes (the address sanitizer watches), and no node stays registered.
TEST(QVTerrainQuadtree, ReleasedPlanetLeavesNoNodeBehind)
{
    QVTerrainTestPlanet planet(2000.0);
    planet.MovePlayer(DirectionTerrainQuadtree(1, 1, 1).Times(planet.GetRadius() + 1.0));
    planet.UpdateLOD();
    ASSERT_GT(planet.GetNodes().size(), 6u);
    planet.ReleasePlanet();
    for (int32_t depth = 0; depth < QVTerrainManager::QV_DEPTH_COUNT; ++depth)
        EXPECT_EQ(planet.GetManager().GetNodesAtDepth(depth).GetCount(), 0) << depth;
    EXPECT_EQ(planet.mReports.GetTexts(), std::vector<std::string>());
}

// The terrain manager keeps each node once in the list of its depth: a second registration, a
// null node and a depth beyond its lists are reported and change nothing.
TEST(QVTerrainQuadtree, ManagerRegistersEachNodeOnce)
{
    QVTerrainTestPlanet planet(1000.0);
    QVTerrainManager& manager = planet.GetManager();
    QVTerrainNode* root = planet.GetRoot(2);
    ASSERT_EQ(manager.GetNodesAtDepth(0).GetCount(), 6);

    struct Case
    {
        const char* mName;
        void (*mCall)(QVTerrainManager&, QVTerrainNode*);
        const char* mReport;
    };
    QVSmartReference<QVTerrainNode> deep(new QVTerrainNode());
    deep->SetDepth(QVTerrainManager::QV_DEPTH_COUNT);
    for (const Case& c :
         {Case{"twice", [](QVTerrainManager& m, QVTerrainNode* n) { m.AddNodeAtDepth(n); },
               "Assertion failed: !nodesAtDepth.Contains( apNode )"},
          Case{"null added", [](QVTerrainManager& m, QVTerrainNode*) { m.AddNodeAtDepth(nullptr); }, "Assertion failed: apNode"},
          Case{"null removed", [](QVTerrainManager& m, QVTerrainNode*) { m.RemoveNodeAtDepth(nullptr); },
               "Assertion failed: apNode"}})
    {
        SCOPED_TRACE(c.mName);
        planet.mReports.Clear();
        c.mCall(manager, root);
        EXPECT_TRUE(planet.mReports.Contains(c.mReport));
        EXPECT_EQ(manager.GetNodesAtDepth(0).GetCount(), 6);
    }
    planet.mReports.Clear();
    manager.AddNodeAtDepth(deep.Get());
    EXPECT_TRUE(planet.mReports.Contains("Terrain node depth out of range: 30"));
    manager.RemoveNodeAtDepth(root);
    EXPECT_EQ(manager.GetNodesAtDepth(0).GetCount(), 5);
    EXPECT_FALSE(manager.GetNodesAtDepth(0).Contains(root));
    manager.AddNodeAtDepth(root);
}
