#include "QVTerrainCrackCheck.h"
#include "QVTerrainLeafSet.h"

#include "planets/QVTerrainUtil.h"

#include <cmath>
#include <cstring>

namespace
{
class QVTerrainSeamsTest : public QVTerrainLeafSet
{
protected:
    // Reports every fault line so a failure names the seam.
    static void ExpectNoCracks(const QVCrackCheckResult& inResult)
    {
        for (const std::string& fault : inResult.mFaults)
            ADD_FAILURE() << fault;
        EXPECT_GT(inResult.mEdgePointsChecked, 0);
        EXPECT_GT(inResult.mExactCopiesChecked, 0);
        EXPECT_GT(inResult.mNormalsChecked, 0);
    }
};

QVVector Sub(const QVVector& inA, const QVVector& inB)
{
    return QVVector(inA.x - inB.x, inA.y - inB.y, inA.z - inB.z);
}

QVVector UnitCross(const QVVector& inA, const QVVector& inB, const QVVector& inC)
{
    const QVVector e = Sub(inB, inA);
    const QVVector f = Sub(inC, inA);
    QVVector n(e.y * f.z - e.z * f.y, e.z * f.x - e.x * f.z, e.x * f.y - e.y * f.x);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return QVVector(n.x / length, n.y / length, n.z / length);
}

float Length(const QVVector& inV)
{
    return std::sqrt(inV.x * inV.x + inV.y * inV.y + inV.z * inV.z);
}
} // namespace

// Whole cubes of leaves of one depth: every face edge is crossed with the rotation of its link,
// so the shared vertices of neighbours on one face and across faces (rotations 0 to 3) must meet.
TEST_F(QVTerrainSeamsTest, UniformCubesMeetWithoutCracksAcrossFacesAndRotations)
{
    struct Case
    {
        int32_t mDepth;
        int32_t mLevel;
    };
    for (const Case& test : {Case{0, 2}, Case{1, 3}, Case{2, 4}})
    {
        SCOPED_TRACE("depth " + std::to_string(test.mDepth));
        mLeaves.clear();
        mCube.clear();
        BuildUniformCube(test.mDepth, test.mLevel);
        RunStages();
        const QVCrackCheckResult result = QVCheckTerrainCracks(Leaves(), 1e-3);
        ExpectNoCracks(result);
        EXPECT_TRUE(result.mCornerNormalMismatches.empty())
            << "corner normals agree: " << (result.mCornerNormalMismatches.empty() ? "" : result.mCornerNormalMismatches[0].first);
        for (QVTerrainNode* leaf : Leaves())
            EXPECT_EQ(leaf->GetGenerationStage(), QVTerrainNode::QV_STAGE_IDLE);
    }
    EXPECT_EQ(mReports.GetCount(), 0u) << (mReports.GetCount() ? mReports.GetTexts()[0] : "");
}

// A leaf one depth and one level finer than its neighbours (through stubs, across a face edge
// too): its even edge vertices take the coarse vertices, its odd ones the mid-points, so no
// T-junction opens.
TEST_F(QVTerrainSeamsTest, FinerLeavesBesideCoarserOnesThroughStubsLeaveNoCrack)
{
    BuildUniformCube(1, 3);
    // Face 0's upper-right cell touches faces 3 and 4 (links with rotations 1 and 2).
    SubdivideCubeLeaf(0, 1, 1, 4);
    SubdivideCubeLeaf(2, 0, 0, 4);
    RunStages();
    const QVCrackCheckResult result = QVCheckTerrainCracks(Leaves(), 1e-3);
    ExpectNoCracks(result);
    EXPECT_EQ(mReports.GetCount(), 0u) << (mReports.GetCount() ? mReports.GetTexts()[0] : "");
    // Where a coarse leaf's side neighbour is the subdivided node, the corner rule cannot pass the
    // corner normal on: the leaves there keep normals a fraction of a degree apart.
    for (const auto& [where, angle] : result.mCornerNormalMismatches)
        EXPECT_LT(angle, 0.01) << where;

    // The fine grid has twice the density along the coarse edge: mid-points were checked.
    const QVTerrainNode* fine = CubeLeaf(0, 1, 1)->GetChildNode(3);
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->GetRowWidth(), CubeLeaf(0, 0, 0)->GetRowWidth());
}

// At a corner of a cube face the two samples across the cube corner are one point and the cell
// between them does not exist: the corner normal comes from the five or four real triangles.
TEST_F(QVTerrainSeamsTest, CubeCornerNormalsLeaveOutTheMissingCell)
{
    BuildUniformCube(1, 3);
    RunStages(0, 7);
    int32_t corners = 0;
    for (QVTerrainNode* leaf : Leaves())
    {
        const int32_t m = leaf->GetRowWidth() - 1;
        struct Corner
        {
            bool mHighU, mHighV;
        };
        for (const Corner& corner : {Corner{false, false}, Corner{false, true}, Corner{true, false}, Corner{true, true}})
        {
            const double u = corner.mHighU ? leaf->GetU1() : leaf->GetU0();
            const double v = corner.mHighV ? leaf->GetV1() : leaf->GetV0();
            if (std::fabs(u) != 1.0 || std::fabs(v) != 1.0)
                continue;
            ++corners;
            const int32_t x = corner.mHighU ? m : 0;
            const int32_t y = corner.mHighV ? m : 0;
            auto at = [&](int32_t inDX, int32_t inDY) { return leaf->GetGridSample(x + inDX, y + inDY).GetPosition(); };
            const QVVector p = at(0, 0), w = at(-1, 0), s = at(0, -1), nw = at(-1, 1), n = at(0, 1), e = at(1, 0),
                           se = at(1, -1);
            // The two samples beside the missing cell coincide.
            const QVVector a = corner.mHighU ? e : w;
            const QVVector b = corner.mHighV ? n : s;
            EXPECT_LT(Length(Sub(a, b)), 1e-3f);

            QVVector sum(0, 0, 0);
            auto add = [&sum](const QVVector& inN) { sum = QVVector(sum.x + inN.x, sum.y + inN.y, sum.z + inN.z); };
            if (corner.mHighU || corner.mHighV)
                add(UnitCross(p, w, s));
            if (corner.mHighU || !corner.mHighV)
            {
                add(UnitCross(p, nw, w));
                add(UnitCross(p, n, nw));
            }
            if (!corner.mHighU || !corner.mHighV)
                add(UnitCross(p, e, n));
            if (!corner.mHighU || corner.mHighV)
            {
                add(UnitCross(p, se, e));
                add(UnitCross(p, s, se));
            }
            const float length = Length(sum);
            const QVVector expected(sum.x / length, sum.y / length, sum.z / length);
            const QVVector& normal = leaf->GetVertex(x, y).mNormal;
            EXPECT_NEAR(normal.x, expected.x, 1e-5f);
            EXPECT_NEAR(normal.y, expected.y, 1e-5f);
            EXPECT_NEAR(normal.z, expected.z, 1e-5f);
            // The corner normal points away from the planet like its surface.
            const QVPreciseVector& origin = leaf->GetOrigin();
            const QVVector out(static_cast<float>(origin.x + p.x), static_cast<float>(origin.y + p.y),
                               static_cast<float>(origin.z + p.z));
            EXPECT_GT((normal.x * out.x + normal.y * out.y + normal.z * out.z) / Length(out), 0.8f);
        }
    }
    EXPECT_EQ(corners, 24) << "eight cube corners, three leaves each";
}

// Two leaves of equal level and depth side by side: the one of the higher quadrant copies the
// other's edge exactly; the samples between grid points are the mean of the two vertices; a
// sample beyond the edge comes from the neighbour rebased into the asking leaf's frame.
TEST_F(QVTerrainSeamsTest, SurfaceSamplesInterpolateAndRebaseAcrossNeighbours)
{
    BuildUniformCube(1, 3);
    RunStages();
    QVTerrainNode* left = CubeLeaf(1, 0, 0);
    QVTerrainNode* right = CubeLeaf(1, 1, 0);
    ASSERT_EQ(left->GetNeighbor(NEIGHBOR_RIGHT).node, right);
    EXPECT_LT(left->GetPriority(), right->GetPriority());
    const int32_t m = left->GetRowWidth() - 1;

    for (int32_t i = 0; i <= m; ++i)
    {
        const QVTerrainSample fromRight = right->GetGridSample(-1 + 1, i);
        const QVTerrainSample acrossLeft = right->GetNeighborSurfacePoint(NEIGHBOR_LEFT, 1.0f, i / float(m));
        EXPECT_EQ(std::memcmp(&fromRight.mVertex.mPosition, &right->GetVertex(0, i).mPosition, sizeof(QVVector)), 0);
        const QVVector rebased = acrossLeft.GetPosition();
        if (i > 0 && i < m)
        {
            EXPECT_EQ(std::memcmp(&rebased, &right->GetVertex(0, i).mPosition, sizeof(QVVector)), 0) << i;
        }
    }

    // Half-way between two grid points of a row: the mean of the two vertices.
    const QVTerrainSample half = left->GetSurfaceSample(0.5f / m, 0.0f);
    const QVVector& v0 = left->GetVertex(0, 0).mPosition;
    const QVVector& v1 = left->GetVertex(1, 0).mPosition;
    EXPECT_FLOAT_EQ(half.mVertex.mPosition.x, (v0.x + v1.x) / 2.0f);
    EXPECT_FLOAT_EQ(half.mVertex.mPosition.z, (v0.z + v1.z) / 2.0f);
    EXPECT_EQ(half.mVertex.mTexCoord0[2], left->GetVertex(0, 0).mTexCoord0[2]);
    // In the middle of a cell: the mean of its four corners.
    const QVTerrainSample middle = left->GetSurfaceSample(0.5f / m, 0.5f / m);
    const QVVector& v2 = left->GetVertex(0, 1).mPosition;
    const QVVector& v3 = left->GetVertex(1, 1).mPosition;
    EXPECT_NEAR(middle.mVertex.mPosition.y, (v0.y + v1.y + v2.y + v3.y) / 4.0f, 1e-4f);

    // Beyond the right edge: the right leaf's vertex, offset by the difference of the origins.
    const QVTerrainSample beyond = left->GetSurfaceSample(1.0f + 1.0f / m, 0.0f);
    const QVPreciseVector& ro = right->GetOrigin();
    const QVPreciseVector& lo = left->GetOrigin();
    EXPECT_DOUBLE_EQ(beyond.mOffset.x, ro.x - lo.x);
    EXPECT_DOUBLE_EQ(beyond.mOffset.y, ro.y - lo.y);
    EXPECT_DOUBLE_EQ(beyond.mOffset.z, ro.z - lo.z);
    EXPECT_EQ(std::memcmp(&beyond.mVertex.mPosition, &right->GetVertex(1, 0).mPosition, sizeof(QVVector)), 0);
}

TEST(QVTerrainSample, PositionAddsTheOffsetRoundedHalfAwayFromZero)
{
    struct Case
    {
        double mOffset;
        float mExpected;
    };
    for (const Case& test : {Case{0.4999, 1.0f}, Case{-2.5, -2.0f}, Case{2.5, 4.0f}, Case{1000000.3, 1000001.0f},
                             Case{-0.5, 0.0f}})
    {
        QVTerrainSample sample;
        sample.mVertex.mPosition = QVVector(1.0f, 1.0f, 1.0f);
        sample.mOffset = QVPreciseVector(test.mOffset, 0.0, -test.mOffset);
        const QVVector position = sample.GetPosition();
        EXPECT_EQ(position.x, test.mExpected) << test.mOffset;
        EXPECT_EQ(position.y, 1.0f);
        EXPECT_EQ(position.z, 2.0f - test.mExpected) << test.mOffset;
    }
}

TEST_F(QVTerrainSeamsTest, NeighbourPointsTurnWithTheLinkRotation)
{
    BuildUniformCube(1, 3);
    QVTerrainNode* leaf = CubeLeaf(0, 0, 0);
    struct Case
    {
        int32_t mRotation;
        float mA, mB;
    };
    // (0.25, 0.125) turned by 0 to 3 quarter turns.
    for (const Case& test : {Case{0, 0.25f, 0.125f}, Case{1, 0.125f, 0.75f}, Case{2, 0.75f, 0.875f}, Case{3, 0.875f, 0.25f}})
    {
        leaf->SetNeighbor(NEIGHBOR_TOP, CubeLeaf(0, 0, 1), test.mRotation);
        float a = 0.25f;
        float b = 0.125f;
        leaf->RotateToNeighbor(NEIGHBOR_TOP, a, b);
        EXPECT_EQ(a, test.mA) << test.mRotation;
        EXPECT_EQ(b, test.mB) << test.mRotation;
    }
}

// The stitch order: level weighs most, then depth, then face, then quadrant; a subdivided node
// ranks as a leaf of its depth with level D + 5 on face 5 in quadrant 3; a stub ranks lowest.
TEST_F(QVTerrainSeamsTest, PrioritiesOrderLevelDepthFaceQuadrant)
{
    const int32_t d = mrDef->GetLODDepth();
    struct Case
    {
        int32_t mFace, mDepth, mQuadrant, mLevel;
    };
    for (const Case& test : {Case{0, 1, 0, 3}, Case{5, 2, 3, 7}, Case{2, 0, 4, 1}})
    {
        QVTestTerrainLeaf* leaf = AddLeaf(test.mFace, -1, -1, 1, 1, test.mDepth, test.mQuadrant, test.mLevel);
        EXPECT_EQ(leaf->GetPriority(),
                  test.mQuadrant + 4 * (test.mFace + 6 * (test.mLevel * (d + 1) + test.mDepth)));
        // Four children of the top rank: the subdivided node ranks as they would, whatever they are.
        std::vector<QVTestTerrainLeaf*> children;
        for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
            children.push_back(AddLeaf(5, -1, -1, 1, 1, test.mDepth + 1, quadrant, d + 5));
        QVTestTerrainLeaf* top = AddLeaf(5, -1, -1, 1, 1, test.mDepth, 3, d + 5);
        EXPECT_EQ(leaf->GetMaxPriority(), top->GetPriority());
        leaf->Subdivide(children);
        EXPECT_EQ(leaf->GetPriority(), top->GetPriority());
        EXPECT_EQ(leaf->GetChildNode(2), children[2]);
    }
    // A stub stands for half of a coarse leaf beside a finer one (its owner, linked to it).
    QVTestTerrainLeaf* coarse = AddLeaf(0, -1, -1, 1, 1, 0, 4, 1);
    QVTestTerrainLeaf* owner = AddLeaf(1, -1, -1, 0, 0, 1, 0, 1);
    const QVSmartReference<QVTerrainStub> stub(new QVTerrainStub(1, owner, coarse, 0));
    owner->SetNeighbor(NEIGHBOR_TOP, stub.Get(), 0);
    EXPECT_EQ(stub->GetStoodInNode(), coarse);
    EXPECT_EQ(stub->GetPriority(), 0);
}

// Heights at face points of a leaf: the cell heights at grid points, bilinear between them.
TEST_F(QVTerrainSeamsTest, HeightAtAFacePointIsBilinearOverTheCells)
{
    BuildUniformCube(1, 3);
    RunStages(0, 1);
    QVTerrainNode* leaf = CubeLeaf(3, 1, 0);
    const int32_t m = leaf->GetRowWidth() - 1;
    const double du = (leaf->GetU1() - leaf->GetU0()) / m;
    const double dv = (leaf->GetV1() - leaf->GetV0()) / m;
    for (int32_t c = 0; c <= m; c += 2)
    {
        for (int32_t r = 0; r <= m; r += 3)
        {
            EXPECT_NEAR(leaf->GetHeightAtFacePoint(leaf->GetU0() + c * du, leaf->GetV0() + r * dv),
                        leaf->GetGridHeight(c, r), 1e-4);
        }
    }
    const float mean = (leaf->GetGridHeight(1, 1) + leaf->GetGridHeight(2, 1) + leaf->GetGridHeight(1, 2) +
                        leaf->GetGridHeight(2, 2)) /
                       4.0f;
    EXPECT_NEAR(leaf->GetHeightAtFacePoint(leaf->GetU0() + 1.5 * du, leaf->GetV0() + 1.5 * dv), mean, 1e-4);
    // Beside a face point the neighbour answers through the link.
    EXPECT_FLOAT_EQ(leaf->GetNeighborHeight(NEIGHBOR_LEFT, m, 2), CubeLeaf(3, 0, 0)->GetGridHeight(m, 2));
    EXPECT_EQ(mReports.GetCount(), 0u);
}
