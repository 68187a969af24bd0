/*
 * Sets up a planet and its contexts for a test, builds linked terrain leaves on the cube's faces
 * and steps them through generation. The constructor swaps the thread's context block for the
 * fixture's contexts and the destructor puts the old one back. mLeaves owns the leaves, while
 * mCube and the neighbour links hold plain pointers to them. A test with mixed depths builds the
 * uniform cube first, then splits cells of it, then runs the stages, because splitting reads the
 * cube's links and the stages run over the leaves present when they start.
 */
#include "QVTerrainLeafSet.h"

#include "QVTerrainCrackCheck.h"
#include "QVTerrainTestHeights.h"

#include "planets/QVGenerationMessages.h"
#include "planets/QVTerrainUtil.h"
#include "render/content/QVRenderContentOps.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <cmath>

namespace
{
// The root links of the cube (face, rotation) per face and side TOP, BOTTOM, LEFT, RIGHT.
constexpr int32_t QV_ROOT_LINKS[6][4][2] = {
    {{4, 2}, {1, 0}, {2, 3}, {3, 1}}, {{0, 0}, {5, 0}, {2, 0}, {3, 0}}, {{0, 1}, {5, 3}, {4, 0}, {1, 0}},
    {{0, 3}, {5, 1}, {1, 0}, {4, 0}}, {{0, 2}, {5, 2}, {3, 0}, {2, 0}}, {{1, 0}, {4, 2}, {2, 1}, {3, 3}},
};
} // namespace

// Needs the planet definition set beforehand, as the origin is scaled by its radius. Rounding the
// origin keeps offsets between leaves whole: a component of 0.57735 at radius 1000 becomes 577.
void QVTestTerrainLeaf::Place(int32_t inFace, double inU0, double inV0, double inU1, double inV1, int32_t inDepth,
                              int32_t inQuadrant, int32_t inLevel)
{
    mFace = inFace;
    mRect[0] = inU0;
    mRect[1] = inV0;
    mRect[2] = inU1;
    mRect[3] = inV1;
    mDepth = inDepth;
    mQuadrant = inQuadrant;
    SetOwnLODLevel(inLevel);
    QVPreciseVector corner;
    QVTerrainUtil::TransformFaceToUnitSpherePoint(inU0, inV0, inFace, corner);
    const double radius = mrPlanetDef->GetRadius();
    mOrigin = QVPreciseVector(std::round(corner.x * radius), std::round(corner.y * radius), std::round(corner.z * radius));
}

void QVTestTerrainLeaf::Subdivide(const std::vector<QVTestTerrainLeaf*>& inChildren)
{
    // The child list is the quadrant list: a node that already holds stubs of its neighbours'
    // children cannot take quadrant children behind them.
    EXPECT_EQ(GetChildCount(), 0) << "stubs hang under the node to subdivide";
    // Children are attached in the order given, so inChildren has to be sorted by quadrant.
    for (QVTestTerrainLeaf* child : inChildren)
        child->SetParent(this);
    mHasChildren = true;
}

QVTerrainLeafSet::QVTerrainLeafSet() : mSavedBlock(QVContextBlock::GetForThread())
{
    {
        // The definition is decoded before the test's contexts become the thread's.
        QVScript script;
        EXPECT_TRUE(script.Open());
        EXPECT_TRUE(script.RunString("__planet = { Name = 'GeometryTestPlanet', Radius = 1000 }"));
        mrDef = new QVPlanetDef();
        mrDef->Decode(script.GetGlobal("__planet"));
    }
    for (QVContext* context : {static_cast<QVContext*>(&mGameplay), static_cast<QVContext*>(&mRender),
                               static_cast<QVContext*>(&mGeneration)})
        context->SetContexts(&mGameplay, &mRender, &mGeneration);
    QVContextBlock::GetForThread() = QVContextBlock{&mGeneration, &mGameplay, &mRender, &mGeneration};
    // The render side's factory makes the pooled terrain geometries of stage 9.
    QVRenderContentOps::Install();
    auto host = std::make_unique<QVRecordingHost>();
    // The plain pointer is taken before ownership moves to the generation context, and is valid
    // only while that context keeps the host.
    mpHost = host.get();
    mGeneration.SetHost(std::move(host));

    mrPlanet = new QVPlanetGen(&mGeneration);
    mrPlanet->SetPlanetDef(mrDef.Get());
    mrPlanet->SetID(QVID(7001u));
    mrPlanet->SetSceneID(QVID(7002u));
    // Saved so that a test may change this static wait; the destructor restores it for the tests
    // that follow.
    mSavedWait = QVTerrainNode::sFlattenHeightWaitSeconds;
}

QVTerrainLeafSet::~QVTerrainLeafSet()
{
    QVTerrainNode::sFlattenHeightWaitSeconds = mSavedWait;
    // Links are plain pointers: they go before the nodes.
    for (const QVSmartReference<QVTestTerrainLeaf>& leaf : mLeaves)
    {
        for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
            leaf->SetNeighbor(side, nullptr, 0);
    }
    // The stubs in mHelpers were made from pointers to leaves, so they are let go before the
    // leaves.
    mCube.clear();
    mHelpers.clear();
    mLeaves.clear();
    for (QVContext* context : {static_cast<QVContext*>(&mGameplay), static_cast<QVContext*>(&mRender)})
    {
        context->TakeIncomingMessages();
        context->ProcessMessages();
    }
    // Restored after the leftover messages are processed, so that work still sees the fixture's
    // contexts. The members, the planet among them, are destroyed after this line, with the old
    // block in place.
    QVContextBlock::GetForThread() = mSavedBlock;
}

double QVTerrainLeafSet::Height(const QVPreciseVector& inDirection)
{
    return QVTestTerrainHeight(inDirection);
}

// mLeaves keeps the leaf alive, so the returned pointer holds until the fixture goes. The planet
// is set before Place, which reads its radius. The new leaf has no neighbours linked yet.
QVTestTerrainLeaf* QVTerrainLeafSet::AddLeaf(int32_t inFace, double inU0, double inV0, double inU1, double inV1,
                                             int32_t inDepth, int32_t inQuadrant, int32_t inLevel)
{
    QVSmartReference<QVTestTerrainLeaf> leaf(new QVTestTerrainLeaf());
    leaf->SetPlanet(mrDef.Get(), mrPlanet.Get());
    leaf->Place(inFace, inU0, inV0, inU1, inV1, inDepth, inQuadrant, inLevel);
    mLeaves.push_back(leaf);
    return leaf.Get();
}

// The index follows the order in which BuildUniformCube appends: face, then row, then column. At
// depth 1, face 2, column 0, row 1 is (2 * 2 + 1) * 2 + 0 = 10.
QVTestTerrainLeaf* QVTerrainLeafSet::CubeLeaf(int32_t inFace, int32_t inColumn, int32_t inRow) const
{
    const int32_t cells = 1 << mCubeDepth;
    return mCube[(inFace * cells + inRow) * cells + inColumn];
}

// Expects mCube to be empty, since cells are appended and CubeLeaf counts from the start. All
// leaves are made before the first link, because a link may lead to a face built later.
void QVTerrainLeafSet::BuildUniformCube(int32_t inDepth, int32_t inLevel)
{
    mCubeDepth = inDepth;
    const int32_t cells = 1 << inDepth;
    const double step = 2.0 / cells;
    for (int32_t face = 0; face < 6; ++face)
    {
        for (int32_t row = 0; row < cells; ++row)
        {
            for (int32_t column = 0; column < cells; ++column)
            {
                // The parity of the cell gives its place in the parent: column 3, row 2 is
                // quadrant 1. At depth 0 there is no parent.
                const int32_t quadrant = inDepth == 0 ? QVTerrainNode::QV_QUADRANT_NONE : (column % 2) + 2 * (row % 2);
                mCube.push_back(AddLeaf(face, -1.0 + column * step, -1.0 + row * step, -1.0 + (column + 1) * step,
                                        -1.0 + (row + 1) * step, inDepth, quadrant, inLevel));
            }
        }
    }
    // The neighbour across each side: inside the face the next cell; across a face edge the cell
    // of the linked face that holds the point half a cell beyond the edge.
    for (int32_t face = 0; face < 6; ++face)
    {
        for (int32_t row = 0; row < cells; ++row)
        {
            for (int32_t column = 0; column < cells; ++column)
            {
                const double a = (column + 0.5) / cells;
                const double b = (row + 0.5) / cells;
                const double next = 1.0 / cells;
                const double points[4][2] = {{a, b + next}, {a, b - next}, {a - next, b}, {a + next, b}};
                for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
                {
                    double pa = points[side][0];
                    double pb = points[side][1];
                    int32_t target = face;
                    int32_t rotation = 0;
                    if (pa < 0.0 || pa > 1.0 || pb < 0.0 || pb > 1.0)
                    {
                        target = QV_ROOT_LINKS[face][side][0];
                        rotation = QV_ROOT_LINKS[face][side][1];
                        pa = pa < 0.0 ? pa + 1.0 : (pa > 1.0 ? pa - 1.0 : pa);
                        pb = pb < 0.0 ? pb + 1.0 : (pb > 1.0 ? pb - 1.0 : pb);
                        // At depth 1, cell (0, 0) of face 0 looks left to (-0.25, 0.25), which
                        // wraps to (0.75, 0.25). The link there is face 2 with rotation 3, giving
                        // (0.75, 0.75), so cell (1, 1). From that cell the top link, face 0 with
                        // rotation 1, leads back to cell (0, 0).
                        QVRotateFacePoint(rotation, pa, pb);
                    }
                    // The point is a cell centre, so truncation is not upset by small rounding
                    // errors: 1.5 gives cell 1.
                    CubeLeaf(face, column, row)
                        ->SetNeighbor(side, CubeLeaf(target, static_cast<int32_t>(pa * cells), static_cast<int32_t>(pb * cells)),
                                      rotation);
                }
            }
        }
    }
}

// The parent's own links have to be set, as the outer sides are derived from them. The neighbours'
// links are not changed and still lead to the parent, which is then marked as subdivided. Two
// adjacent cells cannot both be split: the stubs under the second trip the check in Subdivide.
std::vector<QVTestTerrainLeaf*> QVTerrainLeafSet::SubdivideCubeLeaf(int32_t inFace, int32_t inColumn, int32_t inRow,
                                                                   int32_t inLevel)
{
    QVTestTerrainLeaf* parent = CubeLeaf(inFace, inColumn, inRow);
    const double hu = (parent->GetU0() + parent->GetU1()) * 0.5;
    const double hv = (parent->GetV0() + parent->GetV1()) * 0.5;
    std::vector<QVTestTerrainLeaf*> children;
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
    {
        const bool right = quadrant & 1;
        const bool upper = quadrant & 2;
        children.push_back(AddLeaf(inFace, right ? hu : parent->GetU0(), upper ? hv : parent->GetV0(),
                                   right ? parent->GetU1() : hu, upper ? parent->GetV1() : hv, parent->GetDepth() + 1,
                                   quadrant, inLevel));
    }
    parent->Subdivide(children);
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
    {
        const int32_t x = quadrant & 1;
        const int32_t y = quadrant >> 1;
        // Half a child beyond each side, in the parent's frame.
        const double a = (x + 0.5) * 0.5;
        const double b = (y + 0.5) * 0.5;
        const double points[4][2] = {{a, b + 0.5}, {a, b - 0.5}, {a - 0.5, b}, {a + 0.5, b}};
        for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
        {
            double pa = points[side][0];
            double pb = points[side][1];
            if (pa >= 0.0 && pa <= 1.0 && pb >= 0.0 && pb <= 1.0)
            {
                // Quadrant 0 looking up reaches (0.25, 0.75), which is sibling 2. Siblings share a
                // face, so there is no turn.
                children[quadrant]->SetNeighbor(side, children[(pa >= 0.5 ? 1 : 0) + (pb >= 0.5 ? 2 : 0)], 0);
                continue;
            }
            const QVTerrainNeighbor& outer = parent->GetNeighbor(side);
            pa = pa < 0.0 ? pa + 1.0 : (pa > 1.0 ? pa - 1.0 : pa);
            pb = pb < 0.0 ? pb + 1.0 : (pb > 1.0 ? pb - 1.0 : pb);
            // The half of the coarse neighbour beside the child, in this face's frame; the stub
            // turns it into the neighbour's frame.
            const int32_t aligned = (pa >= 0.5 ? 1 : 0) + (pb >= 0.5 ? 2 : 0);
            QVSmartReference<QVTerrainNode> stub(new QVTerrainStub(aligned, children[quadrant], outer.node, outer.rotation));
            // The neighbour link is a plain pointer, so this reference keeps the stub alive.
            mHelpers.push_back(stub);
            children[quadrant]->SetNeighbor(side, stub.Get(), outer.rotation);
        }
    }
    return children;
}

std::vector<QVMessage*> QVTerrainLeafSet::TakeMessages(QVContext& ioContext, QVEnum inType)
{
    QVArray<QVMessage*> taken;
    ioContext.TakeInboxMessagesOfType(inType, taken);
    return std::vector<QVMessage*>(taken.begin(), taken.end());
}

void QVTerrainLeafSet::ReleaseAll(std::vector<QVMessage*>& ioMessages)
{
    for (QVMessage* message : ioMessages)
        QVMessage::Release(message);
    // Cleared so that a second call cannot release the same messages again.
    ioMessages.clear();
}

int32_t QVTerrainLeafSet::ServeHeightmaps()
{
    return QVServeTestHeightmaps(mRender);
}

void QVTerrainLeafSet::FillRequest(const QVMessage& inRequest)
{
    QVFillTestHeightmap(inRequest);
}

// A stage finishes on all leaves before the next begins, so a leaf that reads its neighbour finds
// the previous stage done there. A run can be cut in two, such as 0 to 3 and then 4 to 9, because
// the reset happens only when starting from 0.
void QVTerrainLeafSet::RunStages(int32_t inFirst, int32_t inLast)
{
    const std::vector<QVTerrainNode*> leaves = Leaves();
    // As the detail update does for leaves without geometry.
    if (inFirst == 0)
    {
        for (QVTerrainNode* leaf : leaves)
            leaf->ResetGeneration(0);
    }
    for (int32_t stage = inFirst; stage <= inLast; ++stage)
    {
        for (QVTerrainNode* leaf : leaves)
            leaf->StepGeneration(stage);
        // Served once after the whole stage, so the requests of all leaves are answered before
        // stage 1.
        if (stage == 0)
            ServeHeightmaps();
    }
}

void QVTerrainLeafSet::FlushRenderOutbox()
{
    mGeneration.FlushOutgoingMessages();
}

// Split parents stay in mLeaves to be kept alive but are filtered out here. The order is that of
// creation, so children of a split come after the cube's cells.
std::vector<QVTerrainNode*> QVTerrainLeafSet::Leaves() const
{
    std::vector<QVTerrainNode*> leaves;
    for (const QVSmartReference<QVTestTerrainLeaf>& leaf : mLeaves)
    {
        if (!leaf->HasChildren())
            leaves.push_back(leaf.Get());
    }
    return leaves;
}
