// The gameplay side's terrain quadtree of one cube face: filing heights and bodies by depth and
// quadrant, the height, terrain index and normal under a face point from the deepest data, and
// rays against the filed positions.

#include "common/QVTestSupport.h"
#include "game/planet/QVPlanetEntityNode.h"
#include "game/planet/QVPlanetRayTests.h"
#include "QVPlanetTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{
constexpr int kFace = 0;

class QVPlanetEntityNodeTest : public ::testing::Test
{
protected:
    QVPlanetEntityNodeTest() : mDef(new QVPlanetDef()), mRoot(new QVPlanetEntityNode(kFace, mDef.Get()))
    {
        mRadius = mDef->GetRadius();
    }

    // Files a patch of flat height h at the depth and rectangle.
    QVTestTerrainPatch File(int32_t inDepth, double inU0, double inV0, double inU1, double inV1, float inHeight,
                            int32_t inSize = 3)
    {
        QVTestTerrainPatch patch(inSize, kFace, inU0, inV0, inU1, inV1, mRadius, [=](int, int) { return inHeight; });
        const QVPreciseVector a(inU0, inV0, 0.0), b(inU1, inV1, 0.0);
        mRoot->SetHeights(inDepth, patch.heights.Get(), patch.positions.Get(), (a + b) * 0.5, a, b);
        return patch;
    }

    QVSmartReference<QVPlanetDef> mDef;
    QVSmartReference<QVPlanetEntityNode> mRoot;
    double mRadius = 0.0;
};
} // namespace

TEST_F(QVPlanetEntityNodeTest, DataIsFiledAtItsDepthAndCoarserDataReplacesTheFinerBelowIt)
{
    File(2, -1.0, -1.0, -0.5, -0.5, 7.0f);
    QVPlanetEntityNode* child = mRoot->GetChild(0);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(mRoot->HasChildren());
    EXPECT_EQ(child->GetDepth(), 1);
    ASSERT_NE(child->GetChild(0), nullptr);
    EXPECT_EQ(child->GetChild(0)->GetDepth(), 2);
    EXPECT_NE(child->GetChild(0)->GetHeights(), nullptr);
    EXPECT_FLOAT_EQ(mRoot->GetHeight(-0.75, -0.75), 7.0f);
    EXPECT_FALSE(mRoot->GetBounds().IsEmpty());

    // Depth 1 for the enclosing rectangle drops the depth-2 node.
    File(1, -1.0, -1.0, 0.0, 0.0, 3.0f);
    EXPECT_EQ(child->GetChild(0), nullptr);
    EXPECT_FALSE(child->HasChildren());
    EXPECT_FLOAT_EQ(mRoot->GetHeight(-0.75, -0.75), 3.0f);
}

TEST_F(QVPlanetEntityNodeTest, QueriesFallBackFromAMissingDeeperChildToTheCoarserData)
{
    File(1, -1.0, -1.0, 0.0, 0.0, 3.0f);
    File(2, -1.0, -1.0, -0.5, -0.5, 7.0f);
    // Quadrant 3 of the depth-1 node has no child: its own heights answer.
    EXPECT_FLOAT_EQ(mRoot->GetHeight(-0.25, -0.25), 3.0f);
    EXPECT_FLOAT_EQ(mRoot->GetHeight(-0.75, -0.75), 7.0f);
    // No data on the other quadrants of the root.
    EXPECT_EQ(mRoot->GetHeight(0.5, 0.5), -FLT_MAX);
    EXPECT_EQ(mRoot->GetTerrainIndex(0.5, 0.5), -1);
    EXPECT_TRUE(mRoot->GetNormal(0.5, 0.5).IsZero());
    EXPECT_EQ(mRoot->GetTerrainIndex(-0.25, -0.25), 0);
}

TEST_F(QVPlanetEntityNodeTest, TheHeightIsThePlaneOfTheMeshTriangleUnderThePoint)
{
    // A 2 x 2 grid on [0, 1]^2 (depth 1): heights h00 = 0, h10 = 4, h01 = 8, h11 = 20.
    const float grid[2][2] = {{0.0f, 4.0f}, {8.0f, 20.0f}}; // [row][column]
    QVTestTerrainPatch patch(2, kFace, 0.0, 0.0, 1.0, 1.0, mRadius, [&](int c, int r) { return grid[r][c]; });
    const QVPreciseVector a(0.0, 0.0, 0.0), b(1.0, 1.0, 0.0);
    mRoot->SetHeights(1, patch.heights.Get(), patch.positions.Get(), (a + b) * 0.5, a, b);

    struct Case
    {
        double u, v;
        float height;
    } cases[] = {
        {0.0, 0.0, 0.0f},    {1.0, 0.0, 4.0f},   {0.0, 1.0, 8.0f},  {1.0, 1.0, 20.0f},
        {0.25, 0.25, 3.0f},  // lower triangle: 0 + 0.25 x 4 + 0.25 x 8
        {0.75, 0.75, 13.0f}, // upper: 4 + 8 - 20 + 0.75 x 12 + 0.75 x 16
        {0.5, 0.5, 6.0f},    // on the shared diagonal both planes agree
        {0.9, 0.3, 7.6f},    // upper: -8 + 0.9 x 12 + 0.3 x 16 (the lower plane would give 6)
    };
    for (const Case& c : cases)
        EXPECT_NEAR(mRoot->GetHeight(c.u, c.v), c.height, 1e-4f) << c.u << ", " << c.v;
    // Next to a corner the corner's height.
    EXPECT_NEAR(mRoot->GetHeight(0.9999, 0.0001), 4.0f, 1e-2f);
}

TEST_F(QVPlanetEntityNodeTest, TheNormalOfFlatTerrainPointsAlongTheRadius)
{
    File(1, 0.0, 0.0, 1.0, 1.0, 5.0f, 5);
    for (const double u : {0.1, 0.5, 0.9, 1.0})
    {
        const QVVector normal = mRoot->GetNormal(u, 0.3);
        QVPreciseVector radial;
        QVTerrainUtil::TransformFaceToUnitSpherePoint(u, 0.3, kFace, radial);
        ASSERT_FALSE(normal.IsZero()) << u;
        EXPECT_NEAR(std::fabs(QVPreciseVector(normal).Dot(radial)), 1.0, 1e-2) << u;
    }
}

TEST_F(QVPlanetEntityNodeTest, PhysicsBodiesAreFiledWithoutSubdividingAndHideTheirArea)
{
    QVTestTerrainPatch patch = File(1, 0.0, 0.0, 1.0, 1.0, 5.0f, 5);
    QVPreciseVector up;
    QVTerrainUtil::TransformFaceToUnitSpherePoint(0.5, 0.5, kFace, up);
    const QVPreciseVector origin = up * (mRadius + 100.0);
    const QVPreciseVector down = -up;
    const double hit = mRoot->RayCast(origin, down, 1000.0);
    EXPECT_NEAR(hit, 95.0, 1e-6) << "the ray from above meets the mesh at the height filed there";

    // A body filed at depth 2 below the point: a node made on the way, not marked subdivided.
    QVSmartReference<QVRefObject> body(new QVRefObject());
    mRoot->SetPhysics(2, body.Get(), QVPreciseVector(0.3, 0.3, 0.0));
    QVPlanetEntityNode* node = mRoot->GetChild(3)->GetChild(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetPhysics(), body.Get());
    EXPECT_FALSE(mRoot->GetChild(3)->HasChildren());
    // The depth-1 node itself gets a body: its area belongs to the physics world.
    mRoot->SetPhysics(1, body.Get(), QVPreciseVector(0.5, 0.5, 0.0));
    EXPECT_EQ(mRoot->RayCast(origin, down, 1000.0), FLT_MAX);
}

TEST_F(QVPlanetEntityNodeTest, RaysHitOnlyInFrontOfTheirOriginAndWithinTheirLength)
{
    File(1, 0.0, 0.0, 1.0, 1.0, 5.0f, 5);
    QVPreciseVector up;
    QVTerrainUtil::TransformFaceToUnitSpherePoint(0.5, 0.5, kFace, up);
    struct Case
    {
        const char* name;
        double start;     // distance of the origin from the centre along up
        double direction; // +1 outwards, -1 inwards
        double length;
        double expected;
    } cases[] = {
        {"from above, down", mRadius + 100.0, -1.0, 1000.0, 95.0},
        {"from above, too short", mRadius + 100.0, -1.0, 90.0, FLT_MAX},
        {"from above, up and away", mRadius + 100.0, 1.0, 1000.0, FLT_MAX},
        // Below the surface, the mesh lies behind a ray going down.
        {"from below, down", mRadius - 50.0, -1.0, 1000.0, FLT_MAX},
        {"from below, up", mRadius - 50.0, 1.0, 1000.0, 55.0},
    };
    for (const Case& c : cases)
    {
        const double t = mRoot->RayCast(up * c.start, up * c.direction, c.length);
        if (c.expected == FLT_MAX)
            EXPECT_EQ(t, FLT_MAX) << c.name;
        else
            EXPECT_NEAR(t, c.expected, 1e-6) << c.name;
    }
}

TEST(QVPlanetRayTestsTest, SphereAndTriangleTests)
{
    const QVPreciseVector x(1.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(QVRaySphere(QVPreciseVector(-10.0, 0.0, 0.0), x, QVPreciseVector(), 2.0), 8.0);
    EXPECT_DOUBLE_EQ(QVRaySphere(QVPreciseVector(0.5, 0.0, 0.0), x, QVPreciseVector(), 2.0), 0.0) << "inside";
    EXPECT_EQ(QVRaySphere(QVPreciseVector(-10.0, 5.0, 0.0), x, QVPreciseVector(), 2.0), -FLT_MAX) << "missed";
    EXPECT_LT(QVRaySphere(QVPreciseVector(10.0, 0.0, 0.0), x, QVPreciseVector(), 2.0), 0.0) << "behind";

    const QVPreciseVector a(0.0, 0.0, 0.0), b(1.0, 0.0, 0.0), c(0.0, 1.0, 0.0);
    const QVPreciseVector down(0.0, 0.0, -1.0);
    EXPECT_DOUBLE_EQ(QVRayTriangle(QVPreciseVector(0.2, 0.2, 3.0), down, a, b, c), 3.0);
    EXPECT_DOUBLE_EQ(QVRayTriangle(QVPreciseVector(0.5, 0.5, 3.0), down, a, b, c), 3.0) << "on the edge";
    EXPECT_EQ(QVRayTriangle(QVPreciseVector(0.8, 0.8, 3.0), down, a, b, c), FLT_MAX) << "outside";
    EXPECT_EQ(QVRayTriangle(QVPreciseVector(0.2, 0.2, 3.0), x, a, b, c), FLT_MAX) << "parallel";
    EXPECT_DOUBLE_EQ(QVRayTriangle(QVPreciseVector(0.2, 0.2, -3.0), down, a, b, c), -3.0) << "behind: its sign";
    EXPECT_EQ(QVRayTriangle(QVPreciseVector(0.2, 0.2, 3.0), down, a, b, b), FLT_MAX) << "no area";
}
