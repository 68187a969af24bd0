#include "QVTerrainLeafSet.h"

#include "entities/physics/bodies/QVPhysicsTerrain.h"
#include "planets/QVGenerationMessages.h"
#include "planets/QVTerrainUtil.h"
#include "planets/terrain/QVTerrainSharedData.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVTerrainGeometry.h"
#include "render/materials/QVMaterial.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
class QVTerrainNodeGeometryTest : public QVTerrainLeafSet
{
protected:
    // One leaf of a uniform cube of depth 1 at level 3: a heightfield of level 2 (5 x 5).
    QVTerrainNode* OneLeaf()
    {
        BuildUniformCube(1, 3);
        return CubeLeaf(0, 1, 0);
    }

    static void ExpectVector(const QVPreciseVector& inActual, double inX, double inY, double inZ)
    {
        EXPECT_DOUBLE_EQ(inActual.x, inX);
        EXPECT_DOUBLE_EQ(inActual.y, inY);
        EXPECT_DOUBLE_EQ(inActual.z, inZ);
    }

    QVPreciseVector SpherePoint(double inU, double inV, int32_t inFace, double inDistance) const
    {
        QVPreciseVector point;
        QVTerrainUtil::TransformFaceToUnitSpherePoint(inU, inV, inFace, point);
        return QVPreciseVector(point.x * inDistance, point.y * inDistance, point.z * inDistance);
    }
};
} // namespace

TEST(QVTerrainSharedData, IndexListsCoverEveryCellWithTwoTriangles)
{
    QVEnsureSharedIndexBuffer(2);
    QVEnsureSharedIndexBuffer(2);
    const QVArray<int32_t> two = QVGetSharedIndexList(2);
    const int32_t expected[24] = {0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4, 3, 4, 6, 4, 7, 6, 4, 5, 7, 5, 8, 7};
    ASSERT_EQ(two.GetCount(), 24);
    for (int32_t i = 0; i < 24; ++i)
        EXPECT_EQ(two[i], expected[i]) << i;

    struct Case
    {
        int32_t mCells;
        int32_t mCount;
    };
    for (const Case& test : {Case{1, 6}, Case{16, 6 * 256}, Case{0, 0}, Case{-3, 0}})
    {
        QVEnsureSharedIndexBuffer(test.mCells);
        const QVArray<int32_t> list = QVGetSharedIndexList(test.mCells);
        EXPECT_EQ(list.GetCount(), test.mCount) << test.mCells;
        for (const int32_t index : list)
            EXPECT_LT(index, (test.mCells + 1) * (test.mCells + 1));
    }
    // Without a renderer there is no GPU buffer; the release empties everything.
    EXPECT_EQ(QVGetSharedIndexBuffer(2), nullptr);
    QVReleaseTerrainSharedData();
    EXPECT_EQ(QVGetSharedIndexList(2).GetCount(), 0);
}

// Stage 0 asks the render side for a heightmap of the node's rectangle with a pooled heightfield
// of 2^L + 1 cells a side, L = max(1, level - depth).
TEST_F(QVTerrainNodeGeometryTest, StageZeroRequestsAHeightmapOfTheRectangle)
{
    struct Case
    {
        int32_t mLevel;
        int32_t mDepth;
        int32_t mSize;
    };
    for (const Case& test : {Case{3, 1, 5}, Case{1, 1, 3}, Case{0, 2, 3}, Case{6, 2, 17}})
    {
        QVTestTerrainLeaf* leaf = AddLeaf(4, -0.5, 0.0, 0.0, 0.5, test.mDepth, 2, test.mLevel);
        leaf->ResetGeneration(0);
        leaf->StepGeneration(0);
        EXPECT_EQ(leaf->GetGenerationStage(), 1);
        EXPECT_EQ(leaf->GetGeometryLODLevel(), test.mLevel);
        std::vector<QVMessage*> requests = TakeMessages(mRender, QV_MSG_GENERATE_PLANET_HEIGHTMAP);
        ASSERT_EQ(requests.size(), 1u);
        const QVMessage& request = *requests[0];
        ASSERT_EQ(request.GetArgumentCount(), 7);
        EXPECT_EQ(request.GetArgument<QVID>(0), mrPlanet->GetID());
        EXPECT_EQ(request.GetArgument<QVEnum>(1), QVEnum("GeometryTestPlanet"));
        EXPECT_EQ(request.GetArgument<int32_t>(2), test.mSize);
        ExpectVector(request.GetArgument<QVPreciseVector>(3), -0.5, 0.0, 0.0);
        ExpectVector(request.GetArgument<QVPreciseVector>(4), 0.0, 0.5, 0.0);
        EXPECT_EQ(request.GetArgument<int32_t>(5), 4);
        EXPECT_EQ(request.GetObjectArgument<QVHeightfieldRender>(6).Get(), leaf->GetHeightfield());
        EXPECT_EQ(leaf->GetHeightfield()->GetSize(), test.mSize);
        ReleaseAll(requests);
    }
}

// Stage 1 builds the grid from the cells: positions relative to the rounded origin, the double
// positions for the gameplay side, the texture channels in the vertex layout, and sends the
// heights. The same level again reuses everything and only sends the heights once more.
TEST_F(QVTerrainNodeGeometryTest, VerticesComeFromTheCellsAndAreReusedForTheSameLevel)
{
    QVTerrainNode* leaf = OneLeaf();
    RunStages(0, 1);
    ASSERT_EQ(leaf->GetRowWidth(), 5);
    ASSERT_EQ(leaf->GetVertices().GetCount(), 25);
    const double radius = mrDef->GetRadius();
    double largest = 0.0;
    for (int32_t r = 0; r <= 4; ++r)
    {
        for (int32_t c = 0; c <= 4; ++c)
        {
            const double u = leaf->GetU0() + (leaf->GetU1() - leaf->GetU0()) * (c / 4.0f);
            const double v = leaf->GetV0() + (leaf->GetV1() - leaf->GetV0()) * (r / 4.0f);
            QVPreciseVector direction;
            QVTerrainUtil::TransformFaceToUnitSpherePoint(u, v, leaf->GetFace(), direction);
            const double distance = radius + static_cast<float>(Height(direction));
            largest = std::max(largest, distance);
            const QVPreciseVector& world = leaf->GetPositions()->At(c, r);
            EXPECT_NEAR(world.x, direction.x * distance, 1e-9);
            EXPECT_NEAR(world.z, direction.z * distance, 1e-9);
            const QVVertex& vertex = leaf->GetVertex(c, r);
            EXPECT_EQ(vertex.mPosition.x, static_cast<float>(world.x - leaf->GetOrigin().x));
            EXPECT_EQ(vertex.mPosition.y, static_cast<float>(world.y - leaf->GetOrigin().y));
            EXPECT_FLOAT_EQ(vertex.mTexCoord0[0], static_cast<float>((u + 1.0) * 0.5));
            EXPECT_FLOAT_EQ(vertex.mTexCoord0[1], static_cast<float>((v + 1.0) * 0.5));
            EXPECT_EQ(vertex.mTexCoord0[2], 0.5f) << "latitude noise";
            EXPECT_EQ(vertex.mTexCoord0[3], 0.25f) << "height noise";
            EXPECT_EQ(vertex.mTexCoord1[0], 0.1f);
            EXPECT_EQ(vertex.mTexCoord1[1], 0.2f);
            EXPECT_EQ(vertex.mTexCoord1[2], 1.0f) << "features are clamped";
            EXPECT_EQ(vertex.mTexCoord1[3], 0.0f);
            EXPECT_EQ(vertex.mNormal.z, 1.0f);
        }
    }
    EXPECT_DOUBLE_EQ(leaf->GetMaxRadius(), largest);
    ASSERT_EQ(QVGetSharedIndexList(4).GetCount(), 96);

    std::vector<QVMessage*> heights = TakeMessages(mGameplay, QVMSG_SET_PLANET_HEIGHTS);
    ASSERT_EQ(heights.size(), Leaves().size());
    const QVMessage* mine = nullptr;
    for (const QVMessage* message : heights)
    {
        if (message->GetObjectArgument<QVRefObject>(2).Get() == leaf->GetHeightfield())
            mine = message;
    }
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->GetArgumentCount(), 7);
    EXPECT_EQ(mine->GetArgument<QVID>(0), mrPlanet->GetSceneID());
    EXPECT_EQ(mine->GetArgument<QVID>(1), mrPlanet->GetID());
    EXPECT_EQ(mine->GetArgument<int32_t>(3), 0);
    ExpectVector(mine->GetArgument<QVPreciseVector>(4), leaf->GetU0(), leaf->GetV0(), 1.5);
    ExpectVector(mine->GetArgument<QVPreciseVector>(5), leaf->GetU1(), leaf->GetV1(), 0.0);
    EXPECT_EQ(mine->GetObjectArgument<QVRefObject>(6).Get(), leaf->GetPositions());
    ReleaseAll(heights);

    // The same level again: no request, the same grid, the heights once more.
    const QVVector first = leaf->GetVertex(2, 2).mPosition;
    QVTerrainPositions* positions = leaf->GetPositions();
    leaf->ResetGeneration(0);
    leaf->StepGeneration(0);
    EXPECT_TRUE(TakeMessages(mRender, QV_MSG_GENERATE_PLANET_HEIGHTMAP).empty());
    leaf->StepGeneration(1);
    EXPECT_EQ(leaf->GetPositions(), positions);
    EXPECT_EQ(leaf->GetVertex(2, 2).mPosition.x, first.x);
    heights = TakeMessages(mGameplay, QVMSG_SET_PLANET_HEIGHTS);
    EXPECT_EQ(heights.size(), 1u);
    ReleaseAll(heights);
}

// A heightfield that is not ready while the render side still holds it keeps the node (and the
// manager) at stage 1; once the render side lets go, the node goes on with zero heights.
TEST_F(QVTerrainNodeGeometryTest, AHeightfieldNotReadyHoldsStageOneUntilTheRenderSideLetsGo)
{
    QVTerrainNode* leaf = OneLeaf();
    leaf->ResetGeneration(0);
    leaf->StepGeneration(0);
    mGeneration.GetTerrainManager().SetRestartStage(QVTerrainManager::QV_NO_RESTART);
    for (int32_t attempt = 0; attempt < 3; ++attempt)
    {
        leaf->StepGeneration(1);
        EXPECT_EQ(leaf->GetGenerationStage(), 1);
        EXPECT_EQ(mGeneration.GetTerrainManager().GetRestartStage(), 1);
        EXPECT_TRUE(leaf->GetVertices().IsEmpty());
    }
    EXPECT_TRUE(TakeMessages(mGameplay, QVMSG_SET_PLANET_HEIGHTS).empty());

    // The render side drops the request.
    std::vector<QVMessage*> requests = TakeMessages(mRender, QV_MSG_GENERATE_PLANET_HEIGHTMAP);
    ASSERT_EQ(requests.size(), 1u);
    ReleaseAll(requests);
    ASSERT_EQ(leaf->GetHeightfield()->GetRefCount(), 1);
    leaf->StepGeneration(1);
    EXPECT_EQ(leaf->GetGenerationStage(), 2);
    ASSERT_EQ(leaf->GetVertices().GetCount(), 25);
    for (int32_t r = 0; r <= 4; ++r)
    {
        for (int32_t c = 0; c <= 4; ++c)
        {
            const QVPreciseVector& world = leaf->GetPositions()->At(c, r);
            EXPECT_NEAR(std::sqrt(world.x * world.x + world.y * world.y + world.z * world.z), mrDef->GetRadius(), 1e-9);
        }
    }
    // The normals of the smooth sphere point outwards.
    leaf->StepGeneration(2);
    const QVVertex& inner = leaf->GetVertex(2, 2);
    const QVPreciseVector& world = leaf->GetPositions()->At(2, 2);
    const double outward = (inner.mNormal.x * world.x + inner.mNormal.y * world.y + inner.mNormal.z * world.z) /
                           mrDef->GetRadius();
    EXPECT_GT(outward, 0.999);
    std::vector<QVMessage*> heights = TakeMessages(mGameplay, QVMSG_SET_PLANET_HEIGHTS);
    EXPECT_EQ(heights.size(), 1u);
    ReleaseAll(heights);
}

// A node whose physics shares its level-5 heightfield holds two references itself: when the
// render side drops the request, the node still goes on rather than wait for ever.
TEST_F(QVTerrainNodeGeometryTest, ADroppedRequestSharedWithPhysicsDoesNotHoldStageOne)
{
    QVTestTerrainLeaf* leaf = AddLeaf(2, -1, -1, 0, 0, 1, 0, 6);
    leaf->ResetGeneration(0);
    leaf->StepGeneration(0);
    EXPECT_FALSE(leaf->BuildPhysics());
    ASSERT_EQ(leaf->GetPhysicsHeightfield(), leaf->GetHeightfield());
    leaf->StepGeneration(1);
    EXPECT_EQ(leaf->GetGenerationStage(), 1) << "the request is still out";
    std::vector<QVMessage*> requests = TakeMessages(mRender, QV_MSG_GENERATE_PLANET_HEIGHTMAP);
    ASSERT_EQ(requests.size(), 1u);
    ReleaseAll(requests);
    leaf->StepGeneration(1);
    EXPECT_EQ(leaf->GetGenerationStage(), 2);
    EXPECT_EQ(leaf->GetVertices().GetCount(), 33 * 33);
}

// Flatten locations: a height that arrived flattens the heightfield; a missing one holds stage
// 1 (silently) until the wait runs out, then it is reported with its key and the node goes on.
TEST_F(QVTerrainNodeGeometryTest, AFlattenHeightThatNeverArrivesIsReportedAndSkipped)
{
    QVTestTerrainLeaf* leaf = static_cast<QVTestTerrainLeaf*>(OneLeaf());
    const double centreU = (leaf->GetU0() + leaf->GetU1()) * 0.5;
    const double centreV = (leaf->GetV0() + leaf->GetV1()) * 0.5;
    QVFlattenLocation arrived;
    arrived.Init(QVID(9001u), 50.0f, 80.0f, centreU, centreV, leaf->GetFace(), mrDef->GetRadius());
    QVFlattenLocation missing;
    missing.Init(QVID(9002u), 10.0f, 20.0f, centreU, centreV, leaf->GetFace(), mrDef->GetRadius());
    leaf->AddFlattenLocation(arrived);
    leaf->AddFlattenLocation(missing);
    mrPlanet->GetLocationHeights()[QVID(9001u)] = 42.0f;
    mrPlanet->GetLocationHeights()[QVID(9002u)] = -FLT_MAX;

    leaf->ResetGeneration(0);
    leaf->StepGeneration(0);
    ServeHeightmaps();
    for (int32_t attempt = 0; attempt < 3; ++attempt)
    {
        leaf->StepGeneration(1);
        EXPECT_EQ(leaf->GetGenerationStage(), 1);
        EXPECT_EQ(mGeneration.GetTerrainManager().GetRestartStage(), 1);
    }
    EXPECT_EQ(mReports.GetCount(), 0u) << "waiting is not a fault";
    EXPECT_TRUE(leaf->GetFlattenLocations()[0].mResolved);
    EXPECT_EQ(leaf->GetFlattenLocations()[0].mTargetHeight, 42.0f);
    EXPECT_FALSE(leaf->GetFlattenLocations()[1].mResolved);

    // The wait runs out: the next try reports the key and builds with the arrived location only.
    QVTerrainNode::sFlattenHeightWaitSeconds = 0.0;
    leaf->StepGeneration(1);
    leaf->StepGeneration(1);
    EXPECT_EQ(leaf->GetGenerationStage(), 2);
    ASSERT_EQ(mReports.GetCount(), 1u);
    EXPECT_TRUE(mReports.Contains("9002")) << mReports.GetTexts()[0];
    EXPECT_EQ(mReports.GetReports()[0].siteKey.GetStd().rfind("QVTerrainNodeGeometry_", 0), 0u);
    EXPECT_TRUE(leaf->GetHeightfield()->IsFlattened());
    EXPECT_EQ(leaf->GetHeightfield()->GetFlattenCount(), 1);
    // The centre lies inside the arrived location's inner radius: it has the target height.
    EXPECT_FLOAT_EQ(leaf->GetGridHeight(2, 2), 42.0f);
    EXPECT_EQ(leaf->GetVertices().GetCount(), 25);
}

// Stage 9 hands a pooled terrain geometry to the render side: the node's vertices with the
// shared index data, its face, its origin, the planet's shared terrain material and the corner
// points at the largest radius. A node of level 0 or less builds none; a geometry replaced while
// the game shuts down is not detached.
TEST_F(QVTerrainNodeGeometryTest, StageNineAttachesAPooledTerrainGeometry)
{
    QVTerrainNode* leaf = OneLeaf();
    RunStages();
    FlushRenderOutbox();
    std::vector<QVMessage*> attached = TakeMessages(mRender, MESSAGE_ATTACH_PLANET_FEATURE);
    ASSERT_EQ(attached.size(), Leaves().size());
    QVTerrainGeometry* geometry = leaf->GetTerrainGeometry();
    ASSERT_NE(geometry, nullptr);
    const QVMessage* mine = nullptr;
    for (const QVMessage* message : attached)
    {
        if (message->GetObjectArgument<QVRefObject>(2).Get() == geometry)
            mine = message;
    }
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->GetArgumentCount(), 3);
    EXPECT_EQ(mine->GetArgument<QVID>(0), mrPlanet->GetSceneID());
    EXPECT_EQ(mine->GetArgument<QVID>(1), mrPlanet->GetID());
    ReleaseAll(attached);

    EXPECT_EQ(geometry->GetNameEnum(), QV_TERRAIN_GEOMETRY_NAME);
    EXPECT_EQ(geometry->GetFace(), leaf->GetFace());
    ExpectVector(geometry->GetLocalTranslate(), leaf->GetOrigin().x, leaf->GetOrigin().y, leaf->GetOrigin().z);
    // Without a renderer there is no shared GPU buffer: the geometry carries the shared list.
    ASSERT_NE(geometry->GetIndices(), nullptr);
    EXPECT_EQ(geometry->GetIndices()->GetCount(), 96);
    EXPECT_EQ((*geometry->GetIndices())[5], QVGetSharedIndexList(4)[5]);
    ASSERT_NE(geometry->GetVertices(), nullptr);
    ASSERT_EQ(geometry->GetVertices()->GetCount(), 25);
    EXPECT_EQ((*geometry->GetVertices())[7].mPosition.x, leaf->GetVertex(2, 1).mPosition.x);
    EXPECT_EQ((*geometry->GetVertices())[7].mTexCoord0[0], -1.0f) << "no planet terrain claims the vertex";
    ASSERT_NE(geometry->GetMaterial(), nullptr);
    EXPECT_TRUE(geometry->GetMaterial()->IsMaterialTerrain());
    EXPECT_EQ(CubeLeaf(3, 0, 0)->GetTerrainGeometry()->GetMaterial(), geometry->GetMaterial())
        << "one material per planet";
    const double r = leaf->GetMaxRadius();
    const QVPreciseVector corners[4] = {SpherePoint(leaf->GetU0(), leaf->GetV1(), 0, r),
                                        SpherePoint(leaf->GetU1(), leaf->GetV1(), 0, r),
                                        SpherePoint(leaf->GetU0(), leaf->GetV0(), 0, r),
                                        SpherePoint(leaf->GetU1(), leaf->GetV0(), 0, r)};
    for (int32_t i = 0; i < 4; ++i)
        ExpectVector(geometry->GetCornerPoint(i), corners[i].x, corners[i].y, corners[i].z);

    // Dropping the geometry detaches it; while shutting down nothing is sent.
    const QVSmartReference<QVTerrainGeometry> held(geometry);
    leaf->SetGeometry(nullptr);
    FlushRenderOutbox();
    std::vector<QVMessage*> detached = TakeMessages(mRender, MESSAGE_DETACH_TERRAIN);
    ASSERT_EQ(detached.size(), 1u);
    ASSERT_EQ(detached[0]->GetArgumentCount(), 2);
    EXPECT_EQ(detached[0]->GetArgument<QVID>(0), mrPlanet->GetSceneID());
    EXPECT_EQ(detached[0]->GetObjectArgument<QVRefObject>(1).Get(), held.Get());
    ReleaseAll(detached);
    mpHost->mShuttingDown = true;
    CubeLeaf(3, 0, 0)->SetGeometry(nullptr);
    FlushRenderOutbox();
    EXPECT_TRUE(TakeMessages(mRender, MESSAGE_DETACH_TERRAIN).empty());
    mpHost->mShuttingDown = false;

    // Level 0: stage 9 builds nothing.
    QVTestTerrainLeaf* flat = CubeLeaf(1, 0, 0);
    flat->SetGeometry(nullptr);
    flat->SetOwnLODLevel(0);
    FlushRenderOutbox();
    ReleaseAll(detached = TakeMessages(mRender, MESSAGE_DETACH_TERRAIN));
    flat->ResetGeneration(9);
    flat->StepGeneration(9);
    FlushRenderOutbox();
    EXPECT_EQ(flat->GetTerrainGeometry(), nullptr);
    EXPECT_TRUE(TakeMessages(mRender, MESSAGE_ATTACH_PLANET_FEATURE).empty());
    EXPECT_EQ(mReports.GetCount(), 0u) << (mReports.GetCount() ? mReports.GetTexts()[0] : "");
}

// A reset below stage 3 sends the neighbours back to 3 and the neighbours beside them to 5, and
// the manager to the lowest stage; a subdivided node passes the reset to its children.
TEST_F(QVTerrainNodeGeometryTest, ResetGenerationReachesNeighboursAndTheManager)
{
    BuildUniformCube(1, 3);
    RunStages();
    QVTerrainNode* leaf = CubeLeaf(0, 0, 0);
    leaf->ResetGeneration(0);
    EXPECT_EQ(leaf->GetGenerationStage(), 0);
    EXPECT_EQ(mGeneration.GetTerrainManager().GetRestartStage(), 0);
    std::vector<QVTerrainNode*> beside;
    for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
    {
        QVTerrainNode* neighbor = leaf->GetNeighbor(side).node;
        EXPECT_EQ(neighbor->GetGenerationStage(), 3) << side;
        const bool vertical = side == NEIGHBOR_TOP || side == NEIGHBOR_BOTTOM;
        beside.push_back(neighbor->GetNeighbor(vertical ? NEIGHBOR_LEFT : NEIGHBOR_TOP).node);
        beside.push_back(neighbor->GetNeighbor(vertical ? NEIGHBOR_RIGHT : NEIGHBOR_BOTTOM).node);
    }
    for (QVTerrainNode* node : Leaves())
    {
        bool isNeighbor = false;
        for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
            isNeighbor = isNeighbor || leaf->GetNeighbor(side).node == node;
        const bool isBeside = std::find(beside.begin(), beside.end(), node) != beside.end();
        if (node == leaf)
            continue;
        if (isNeighbor)
            EXPECT_EQ(node->GetGenerationStage(), 3);
        else if (isBeside)
            EXPECT_EQ(node->GetGenerationStage(), 5);
        else
            EXPECT_EQ(node->GetGenerationStage(), QVTerrainNode::QV_STAGE_IDLE);
    }

    // A reset to a higher stage than the node's own changes nothing; a later stage alone.
    leaf->ResetGeneration(4);
    EXPECT_EQ(leaf->GetGenerationStage(), 0);
    QVTerrainNode* far = CubeLeaf(5, 1, 1);
    far->ResetGeneration(4);
    EXPECT_EQ(far->GetGenerationStage(), 4);
    EXPECT_EQ(mGeneration.GetTerrainManager().GetRestartStage(), 4);
    EXPECT_EQ(far->GetNeighbor(NEIGHBOR_TOP).node->GetGenerationStage(), QVTerrainNode::QV_STAGE_IDLE);
}

TEST_F(QVTerrainNodeGeometryTest, ResetGenerationOfASubdividedNodeReachesItsChildren)
{
    BuildUniformCube(1, 3);
    std::vector<QVTestTerrainLeaf*> children = SubdivideCubeLeaf(2, 1, 1, 4);
    ASSERT_EQ(CubeLeaf(2, 1, 1)->GetChildNode(0), children[0]);
    RunStages();
    CubeLeaf(2, 1, 1)->ResetGeneration(2);
    for (QVTestTerrainLeaf* child : children)
        EXPECT_EQ(child->GetGenerationStage(), 2);
}

// The stage machine refuses a stage the node is not at, and reports missing neighbours from
// the seam stages on.
TEST_F(QVTerrainNodeGeometryTest, StepGenerationReportsAStageOutOfTurn)
{
    QVTestTerrainLeaf* leaf = AddLeaf(1, -1, -1, 0, 0, 1, 0, 3);
    leaf->ResetGeneration(0);
    leaf->StepGeneration(2);
    EXPECT_EQ(leaf->GetGenerationStage(), 0);
    ASSERT_EQ(mReports.GetCount(), 1u);
    EXPECT_TRUE(mReports.Contains("aStage == mGenerationStage"));
    leaf->StepGeneration(0);
    ServeHeightmaps();
    for (int32_t stage = 1; stage <= 4; ++stage)
        leaf->StepGeneration(stage);
    EXPECT_TRUE(mReports.Contains("GetNeighbor( NEIGHBOR_TOP).node"));
    EXPECT_TRUE(mReports.Contains("GetNeighbor( NEIGHBOR_RIGHT).node"));
    EXPECT_EQ(leaf->GetGenerationStage(), 5);
}

// Physics near the player: a heightfield of level 5 (shared with the render one when that has
// level 5), then a body around the node's origin handed to the gameplay side.
TEST_F(QVTerrainNodeGeometryTest, BuildPhysicsMakesABodyFromALevelFiveHeightfield)
{
    QVTerrainNode* leaf = OneLeaf();
    RunStages();
    EXPECT_FALSE(leaf->BuildPhysics());
    std::vector<QVMessage*> requests = TakeMessages(mRender, QV_MSG_GENERATE_PLANET_HEIGHTMAP);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->GetArgument<int32_t>(2), 33);
    EXPECT_EQ(requests[0]->GetObjectArgument<QVHeightfieldRender>(6).Get(), leaf->GetPhysicsHeightfield());
    EXPECT_FALSE(leaf->BuildPhysics()) << "not ready yet";
    FillRequest(*requests[0]);
    ReleaseAll(requests);
    ASSERT_TRUE(leaf->BuildPhysics());
    EXPECT_TRUE(leaf->BuildPhysics());

    QVPhysicsTerrain* body = leaf->GetPhysics();
    ASSERT_NE(body, nullptr);
    std::vector<QVMessage*> attached = TakeMessages(mGameplay, MESSAGE_ATTACH_PHYSICS);
    ASSERT_EQ(attached.size(), 1u);
    const QVMessage& message = *attached[0];
    ASSERT_EQ(message.GetArgumentCount(), 7);
    EXPECT_EQ(message.GetArgument<QVID>(0), mrPlanet->GetSceneID());
    EXPECT_EQ(message.GetArgument<QVID>(1), mrPlanet->GetID());
    EXPECT_EQ(message.GetObjectArgument<QVRefObject>(2).Get(), body);
    EXPECT_EQ(message.GetArgument<int32_t>(3), leaf->GetFace());
    ExpectVector(message.GetArgument<QVPreciseVector>(4), leaf->GetU0(), leaf->GetV0(), 0.0);
    ExpectVector(message.GetArgument<QVPreciseVector>(5), leaf->GetU1(), leaf->GetV1(), 0.0);
    EXPECT_EQ(message.GetArgument<int32_t>(6), leaf->GetDepth());
    ReleaseAll(attached);

    EXPECT_EQ(body->GetName(), "Terrain Physics");
    EXPECT_EQ(body->GetFace(), leaf->GetFace());
    ExpectVector(body->GetFaceMin(), leaf->GetU0(), leaf->GetV0(), 0.0);
    ExpectVector(body->GetFaceMax(), leaf->GetU1(), leaf->GetV1(), 0.0);
    ExpectVector(body->GetLocalTranslate(), leaf->GetOrigin().x, leaf->GetOrigin().y, leaf->GetOrigin().z);
    ASSERT_EQ(body->GetMeshVertices().size(), 33u * 33u);
    ASSERT_EQ(body->GetMeshIndices().size(), 32u * 32u * 6u);
    // The mesh lies on the same surface as the render grid: the corners agree.
    for (const auto& [x, y, k] : {std::tuple{0, 0, 0}, std::tuple{4, 4, 33 * 33 - 1}, std::tuple{4, 0, 32}})
    {
        const QVVector& mesh = body->GetMeshVertices()[k];
        const QVVector& render = leaf->GetVertex(x, y).mPosition;
        EXPECT_NEAR(mesh.x, render.x, 1e-3) << k;
        EXPECT_NEAR(mesh.y, render.y, 1e-3) << k;
        EXPECT_NEAR(mesh.z, render.z, 1e-3) << k;
    }

    const QVSmartReference<QVPhysicsTerrain> held(body);
    leaf->SetPhysics(nullptr);
    std::vector<QVMessage*> detached = TakeMessages(mGameplay, MESSAGE_DETACH_PHYSICS);
    ASSERT_EQ(detached.size(), 1u);
    ASSERT_EQ(detached[0]->GetArgumentCount(), 3);
    EXPECT_EQ(detached[0]->GetArgument<QVID>(0), mrPlanet->GetSceneID());
    EXPECT_EQ(detached[0]->GetArgument<QVID>(1), mrPlanet->GetID());
    EXPECT_EQ(detached[0]->GetObjectArgument<QVRefObject>(2).Get(), held.Get());
    ReleaseAll(detached);

    // A node whose render heightfield has level 5 uses it for the body.
    QVTestTerrainLeaf* fine = AddLeaf(2, -1, -1, 0, 0, 1, 0, 6);
    fine->ResetGeneration(0);
    fine->StepGeneration(0);
    ServeHeightmaps();
    fine->StepGeneration(1);
    EXPECT_TRUE(fine->BuildPhysics());
    EXPECT_EQ(fine->GetPhysicsHeightfield(), fine->GetHeightfield());
    EXPECT_TRUE(TakeMessages(mRender, QV_MSG_GENERATE_PLANET_HEIGHTMAP).empty());
}

TEST(QVPhysicsTerrain, MeshHasAVertexPerSampleAndTwoTrianglesPerCell)
{
    QVPhysicsTerrainSource source;
    source.mSize = 2;
    source.mHeights = {1.0f, 2.0f, 3.0f, 4.0f};
    source.mDirections = {QVPreciseVector(1, 0, 0), QVPreciseVector(0, 1, 0), QVPreciseVector(0, 0, 1),
                          QVPreciseVector(0.6, 0.8, 0)};
    source.mRadius = 100.0;
    source.mFriction = 0.25f;
    source.mOrigin = QVPreciseVector(100.0, 0.0, 0.0);
    const QVSmartReference<QVPhysicsTerrain> made(new QVPhysicsTerrain());
    QVPhysicsTerrain& body = *made;
    body.BuildFromTerrainNode(source);
    ASSERT_EQ(body.GetMeshVertices().size(), 4u);
    EXPECT_EQ(body.GetMeshIndices(), (std::vector<int32_t>{0, 1, 2, 1, 3, 2}));
    EXPECT_FLOAT_EQ(body.GetMeshVertices()[0].x, 1.0f);
    EXPECT_FLOAT_EQ(body.GetMeshVertices()[1].x, -100.0f);
    EXPECT_FLOAT_EQ(body.GetMeshVertices()[1].y, 102.0f);
    EXPECT_FLOAT_EQ(body.GetMeshVertices()[3].x, 0.6f * 104.0f - 100.0f);
    EXPECT_FLOAT_EQ(body.GetFriction(), 0.25f);

    // Too few heights or directions for the size: no mesh, rather than reading past the data.
    source.mHeights.pop_back();
    body.BuildFromTerrainNode(source);
    EXPECT_TRUE(body.GetMeshVertices().empty());
    EXPECT_TRUE(body.GetMeshIndices().empty());
}
