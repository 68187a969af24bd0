/*
 * Builds a one-planet terrain world on the calling thread and verifies the quadtrees that grow in
 * it. The constructor wires three contexts together, posts the planet's messages and steps the
 * generation context by hand until the planet is current; the destructor undoes this in reverse.
 * Player moves go both to the host record and to the planet, so later stages and direct calls see
 * the same position. The tree walk behind GetNodes feeds the leaf list, the shape texts and
 * CheckQuadtree, which compares edges as points on the unit sphere so that it also works across
 * cube faces.
 */
#include "QVTerrainTestPlanet.h"

#include "planets/QVGenerationMessages.h"
#include "content/planets/QVPlanetDef.h"
#include "planets/QVTerrainUtil.h"
#include "planets/terrain/QVTerrainStub.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr uint32_t QV_SCENE_ID = 77;
} // namespace

void QVTerrainTestPlanetGen::Setup()
{
    // The order matters: all six roots must exist with planet and face set before they are linked,
    // and they are linked and parented before Init runs on them. The bounds update comes last,
    // over the finished hierarchy.
    mrTerrainRoot = new QVObject();
    QVTerrainNode* roots[6];
    for (int32_t face = 0; face < 6; ++face)
    {
        mrRoots[face] = new QVTerrainNode();
        mrRoots[face]->SetPlanet(GetPlanetDef(), this);
        mrRoots[face]->SetFace(face);
        // The raw pointers serve the linking call alone; mrRoots holds the references that keep
        // the roots alive.
        roots[face] = mrRoots[face].Get();
    }
    QVTerrainNode::LinkFaceRoots(roots);
    for (QVSmartReference<QVTerrainNode>& root : mrRoots)
    {
        root->SetParent(mrTerrainRoot.Get());
        root->Init();
    }
    // What an altitude update does: the roots get their spheres.
    mrTerrainRoot->UpdateTransformsAndBounds();
}

void QVTerrainTestPlanetGen::UpdateAltitude()
{
    // There is no terrain root until Setup has run, so an earlier altitude update does nothing.
    if (mrTerrainRoot)
        mrTerrainRoot->UpdateTransformsAndBounds();
}

QVTerrainTestPlanet::QVTerrainTestPlanet(double inRadius, float inHiDetailAltitude)
    : mSavedBlock(QVContextBlock::GetForThread()), mSavedOptions(QVTerrainLODOptions::Get())
{
    // QV_SOURCE_DIR must be set to the source tree. The copy is made before the working folder
    // changes, so a relative path there still resolves against the old one.
    std::filesystem::copy(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Scripts",
                          mFolder.GetPath() / "Scripts", std::filesystem::copy_options::recursive);
    // The working folder must be the copy before InitScriptState below, and it stays so as long as
    // the scoped object lives.
    mpWorkingFolder = std::make_unique<QVScopedCurrentPath>(mFolder.GetPath());
    for (QVContext* context : {static_cast<QVContext*>(&mGameplay), static_cast<QVContext*>(&mRender),
                               static_cast<QVContext*>(&mGeneration)})
        context->SetContexts(&mGameplay, &mRender, &mGeneration);
    // Code that looks up its contexts through the thread's block now finds this test's; the
    // previous block was saved in the initialiser list and is put back by the destructor.
    QVContextBlock::GetForThread() = QVContextBlock{&mGeneration, &mGameplay, &mRender, &mGeneration};

    auto host = std::make_unique<QVTerrainTestHost>();
    // The plain pointer is kept before ownership moves to the generation context. Moving the
    // unique_ptr does not move the host, so mpHost stays valid while the context holds it.
    mpHost = host.get();
    mGeneration.SetHost(std::move(host));
    mGeneration.SetPlanetGenFactory([this] { return new QVTerrainTestPlanetGen(&mGeneration); });
    mGeneration.InitScriptState();

    QVSmartReference<QVPlanetDef> def(new QVPlanetDef());
    // The definition is decoded from a script table rather than filled field by field, so the
    // script state must be initialised by now. Both numbers pass through std::to_string, which
    // keeps six decimals.
    const std::string table = "__terrainTestDef = { Radius = " + std::to_string(inRadius) +
                              ", HiDetailAltitude = " + std::to_string(inHiDetailAltitude) + " }";
    mGeneration.GetScript()->RunString(table.c_str());
    def->Decode(mGeneration.GetScript()->GetGlobal("__terrainTestDef"));

    // The planet is announced first, then its player position is put in the host, then generation
    // is started; the messages are handled only when the loop below runs.
    QVMessage* add = QVMessage::Acquire(QV_MSG_ADD_PLANET);
    add->AddArgument(QVID(QV_SCENE_ID));
    add->AddArgument(QVID(QV_PLANET_ID));
    add->AddArgument(def.Get());
    mGeneration.PostMessage(add);
    // The player somewhere off the planet, so that the planet becomes the current one.
    QVPlayerPlanetPosition& record = mpHost->mPositions[QVID(QV_PLANET_ID)];
    // Ten radii from the centre: a radius of 1000 puts the player at x = 10000, which MovePlayer
    // below turns into an altitude of 9000.
    record.mPosition = QVPreciseVector(inRadius * 10.0, 0.0, 0.0);
    record.mPredictedPosition = record.mPosition;
    mGeneration.PostMessage(QVMessage::Acquire(QV_MSG_START_GENERATION));
    for (int32_t frame = 0; frame < 2; ++frame) // stage 0, then stage 1 sets the planet up
    {
        mGeneration.ProcessMessages();
        mGeneration.Update();
    }
    // The cast relies on the factory above, which makes QVTerrainTestPlanetGen objects.
    mpPlanet = static_cast<QVTerrainTestPlanetGen*>(mGeneration.GetCurrentPlanet());
    // Repeats the start position through MovePlayer, because until now only the host had it and
    // the planet's own positions and altitude were not set from here.
    MovePlayer(record.mPosition);
}

QVTerrainTestPlanet::~QVTerrainTestPlanet()
{
    // The nodes go while this thread still names the test's contexts.
    ReleasePlanet();
    // The saved level-of-detail options go back too, so values changed by one test do not reach
    // the next.
    QVTerrainLODOptions::Get() = mSavedOptions;
    QVContextBlock::GetForThread() = mSavedBlock;
}

void QVTerrainTestPlanet::DropSideMessages()
{
    // The outbox is flushed first, so that messages still waiting on the generation side are
    // dropped along with those already delivered. The sinks then take them in and handle them by
    // doing nothing.
    mGeneration.FlushOutgoingMessages();
    for (QVContext* side : {static_cast<QVContext*>(&mGameplay), static_cast<QVContext*>(&mRender)})
    {
        side->TakeIncomingMessages();
        side->ProcessMessages();
    }
}

void QVTerrainTestPlanet::MovePlayer(const QVPreciseVector& inPosition, const QVPreciseVector& inPredicted)
{
    // Both places must change together: the host record is what the context copies when it runs
    // its stages, while the planet is what a direct terrain call sees.
    QVPlayerPlanetPosition& record = mpHost->mPositions[QVID(QV_PLANET_ID)];
    record.mPosition = inPosition;
    record.mPredictedPosition = inPredicted;
    mpPlanet->SetPlayerPositions(inPosition, inPredicted);
    mpPlanet->SetTestAltitude(inPosition.Length() - GetRadius());
}

void QVTerrainTestPlanet::MovePlayerOver(int32_t inFace, double inU, double inV, double inAltitude)
{
    QVPreciseVector point;
    QVTerrainUtil::TransformFaceToUnitSpherePoint(inU, inV, inFace, point);
    // The point has length 1, so scaling it sets the distance from the centre: radius 1000 and
    // altitude 50 give 1050. Predicted and actual position are the same here.
    MovePlayer(point.Times(GetRadius() + inAltitude));
}

void QVTerrainTestPlanet::ReleasePlanet()
{
    // A second call does nothing, so a test may release the planet early and the destructor can
    // still call this.
    if (!mpPlanet)
        return;
    // Cleared before the removal is processed, so no pointer to a released planet is kept. From
    // here on the accessors that go through mpPlanet, such as GetRoot, GetRadius and MovePlayer,
    // must not be called.
    mpPlanet = nullptr;
    QVMessage* remove = QVMessage::Acquire(QV_MSG_REMOVE_PLANET);
    remove->AddArgument(QVID(QV_SCENE_ID));
    remove->AddArgument(QVID(QV_PLANET_ID));
    mGeneration.PostMessage(remove);
    // Processed at once, so the removal is handled before this returns and not at some later
    // update.
    mGeneration.ProcessMessages();
}

std::vector<QVTerrainNode*> QVTerrainTestPlanet::GetNodes() const
{
    std::vector<QVTerrainNode*> nodes;
    std::vector<QVTerrainNode*> open;
    // The open list is a stack, so faces and children are pushed in reverse: face 0 and quadrant 0
    // come off first, and a node's whole subtree is listed before its next sibling.
    for (int32_t face = 5; face >= 0; --face)
        open.push_back(GetRoot(face));
    while (!open.empty())
    {
        QVTerrainNode* node = open.back();
        open.pop_back();
        nodes.push_back(node);
        for (int32_t i = node->GetChildCount() - 1; i >= 0; --i)
        {
            QVTerrainNode* child = node->GetChildNode(i);
            // A child slot can be empty or hold a stub; neither belongs to the tree proper, so
            // neither is listed or descended into.
            if (child && !dynamic_cast<QVTerrainStub*>(child))
                open.push_back(child);
        }
    }
    return nodes;
}

std::vector<QVTerrainNode*> QVTerrainTestPlanet::GetLeaves() const
{
    std::vector<QVTerrainNode*> leaves;
    for (QVTerrainNode* node : GetNodes())
    {
        if (!node->HasChildren())
            leaves.push_back(node);
    }
    return leaves;
}

namespace
{
// A face point on the unit sphere.
QVPreciseVector SpherePoint(int32_t inFace, double inU, double inV)
{
    QVPreciseVector point;
    QVTerrainUtil::TransformFaceToUnitSpherePoint(inU, inV, inFace, point);
    return point;
}

bool Same(const QVPreciseVector& inA, const QVPreciseVector& inB)
{
    // A tolerance is needed because two faces reach a shared point by different sums. On a sphere
    // of radius 1 it lies far below the size of the edges compared here.
    return inA.Minus(inB).Length() < 1e-9;
}

// The two ends of a rectangle's side on the unit sphere, and the middle of the side.
struct QVSideEdge
{
    QVPreciseVector mStart;
    QVPreciseVector mMiddle;
    QVPreciseVector mEnd;
};

QVSideEdge EdgeOf(int32_t inFace, const double (&inRect)[4], int32_t inSide)
{
    // Rectangles are ordered u0, v0, u1, v1. Top is the v1 side and left the u0 side, and an edge
    // starts at its lower u or v. The middle is taken in face coordinates, before projection, so
    // it falls on the corner that child nodes share.
    const double u0 = inRect[0], v0 = inRect[1], u1 = inRect[2], v1 = inRect[3];
    const double um = (u0 + u1) * 0.5, vm = (v0 + v1) * 0.5;
    switch (inSide)
    {
    case NEIGHBOR_TOP: return {SpherePoint(inFace, u0, v1), SpherePoint(inFace, um, v1), SpherePoint(inFace, u1, v1)};
    case NEIGHBOR_BOTTOM: return {SpherePoint(inFace, u0, v0), SpherePoint(inFace, um, v0), SpherePoint(inFace, u1, v0)};
    case NEIGHBOR_LEFT: return {SpherePoint(inFace, u0, v0), SpherePoint(inFace, u0, vm), SpherePoint(inFace, u0, v1)};
    default: return {SpherePoint(inFace, u1, v0), SpherePoint(inFace, u1, vm), SpherePoint(inFace, u1, v1)};
    }
}

void RectOf(const QVTerrainNode* inNode, double (&outRect)[4])
{
    outRect[0] = inNode->GetU0();
    outRect[1] = inNode->GetV0();
    outRect[2] = inNode->GetU1();
    outRect[3] = inNode->GetV1();
}

// The rectangle of quadrant q of a rectangle.
void QuadrantRect(const double (&inRect)[4], int32_t inQuadrant, double (&outRect)[4])
{
    // Bit 0 of the quadrant picks the upper u half and bit 1 the upper v half. Quadrant 2 of (-1,
    // -1, 1, 1) is therefore (-1, 0, 0, 1).
    const double hx = (inRect[0] + inRect[2]) * 0.5, hy = (inRect[1] + inRect[3]) * 0.5;
    outRect[0] = (inQuadrant & 1) ? hx : inRect[0];
    outRect[2] = (inQuadrant & 1) ? inRect[2] : hx;
    outRect[1] = (inQuadrant & 2) ? hy : inRect[1];
    outRect[3] = (inQuadrant & 2) ? inRect[3] : hy;
}

// Whether a side of the rectangle runs between the two points (either way round).
bool HasEdgeBetween(int32_t inFace, const double (&inRect)[4], const QVPreciseVector& inA, const QVPreciseVector& inB)
{
    // The direction is ignored because neighbouring faces may run their coordinates opposite ways
    // along a common edge.
    for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
    {
        const QVSideEdge edge = EdgeOf(inFace, inRect, side);
        if ((Same(edge.mStart, inA) && Same(edge.mEnd, inB)) || (Same(edge.mStart, inB) && Same(edge.mEnd, inA)))
            return true;
    }
    return false;
}

std::string Describe(const QVTerrainNode* inNode)
{
    return "node (face " + std::to_string(inNode->GetFace()) + ", depth " + std::to_string(inNode->GetDepth()) +
           ", u0 " + std::to_string(inNode->GetU0()) + ", v0 " + std::to_string(inNode->GetV0()) + ")";
}
} // namespace

QVTerrainNode* QVTerrainTestPlanet::FindLeafUnder(const QVPreciseVector& inPosition) const
{
    double u = 0.0, v = 0.0;
    int face = 0;
    QVTerrainUtil::TransformUnitSpherePointToFace(inPosition.Unit(), u, v, face);
    QVTerrainNode* node = GetRoot(face);
    while (node->HasChildren())
    {
        // A point on the dividing line goes to the higher half. In a node spanning 0 to 1 both
        // ways, u = 0.7 and v = 0.3 give 1 + 0, quadrant 1; this numbering must match
        // QuadrantRect.
        const int32_t quadrant = (u >= (node->GetU0() + node->GetU1()) * 0.5 ? 1 : 0) +
                                 (v >= (node->GetV0() + node->GetV1()) * 0.5 ? 2 : 0);
        node = node->GetChildNode(quadrant);
    }
    return node;
}

std::vector<std::string> QVTerrainTestPlanet::CheckQuadtree()
{
    std::vector<std::string> faults;
    const std::vector<QVTerrainNode*> nodes = GetNodes();
    for (int32_t depth = 0; depth < QVTerrainManager::QV_DEPTH_COUNT; ++depth)
    {
        std::vector<QVTerrainNode*> inTree;
        for (QVTerrainNode* node : nodes)
        {
            if (node->GetDepth() == depth)
                inTree.push_back(node);
        }
        const QVArray<QVTerrainNode*>& registered = GetManager().GetNodesAtDepth(depth);
        // Equal counts together with the membership test below also rule out extra entries: if the
        // tree's distinct nodes are all registered and the counts agree, there is no room for
        // another.
        if (static_cast<size_t>(registered.GetCount()) != inTree.size())
            faults.push_back("depth " + std::to_string(depth) + ": " + std::to_string(registered.GetCount()) +
                             " registered, " + std::to_string(inTree.size()) + " in the trees");
        for (QVTerrainNode* node : inTree)
        {
            if (!registered.Contains(node))
                faults.push_back(Describe(node) + " is not registered");
        }
    }

    for (QVTerrainNode* node : nodes)
    {
        // A mark left after an update means that a removal was begun and neither finished nor
        // withdrawn.
        if (node->IsMarkedForRemoval())
            faults.push_back(Describe(node) + " is still marked");
        if (node->HasChildren() != node->ShouldHaveChildren())
            faults.push_back(Describe(node) + " has children against its level");
        if (node->HasChildren())
        {
            double rect[4];
            RectOf(node, rect);
            for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
            {
                const QVTerrainNode* child = node->GetChildNode(quadrant);
                double expected[4];
                QuadrantRect(rect, quadrant, expected);
                // The corners are compared exactly, without a tolerance, so nodes must halve their
                // range the way QuadrantRect does. The null and stub tests come first, as the
                // later terms read the child.
                if (!child || dynamic_cast<const QVTerrainStub*>(child) || child->GetQuadrant() != quadrant ||
                    child->GetDepth() != node->GetDepth() + 1 || child->GetU0() != expected[0] ||
                    child->GetV0() != expected[1] || child->GetU1() != expected[2] || child->GetV1() != expected[3])
                    faults.push_back(Describe(node) + " lacks its quadrant child " + std::to_string(quadrant));
            }
            // Neighbour links are verified from the leaves; a split node is looked at again only
            // as the neighbour or parent of one.
            continue;
        }

        double rect[4];
        RectOf(node, rect);
        for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
        {
            const QVTerrainNeighbor& link = node->GetNeighbor(side);
            const std::string where = Describe(node) + " side " + std::to_string(side);
            if (!link.node)
            {
                faults.push_back(where + " has no neighbour");
                continue;
            }
            const QVSideEdge edge = EdgeOf(node->GetFace(), rect, side);
            // A stub means that the far side is one level coarser. The leaf's edge is then half of
            // the coarse node's side, so it is matched against one quadrant of that node and not
            // against its whole rectangle.
            if (const QVTerrainStub* stub = dynamic_cast<const QVTerrainStub*>(link.node))
            {
                const QVTerrainNode* coarse = stub->GetStoodInNode();
                QVObject* parentObject = node->GetParent();
                const QVTerrainNode* parent = parentObject ? parentObject->AsTerrainNode() : nullptr;
                double coarseRect[4], half[4];
                RectOf(coarse, coarseRect);
                QuadrantRect(coarseRect, stub->GetQuadrant(), half);
                // The parent's own link on this side must lead to the same coarse node with the
                // same rotation, which ties the stub to the parent's level. A root has no terrain
                // parent and so may not have a stub.
                if (stub->GetOwner() != node || stub->GetParent() != coarse || coarse->HasChildren() ||
                    coarse->GetDepth() != node->GetDepth() - 1 || !parent ||
                    parent->GetNeighbor(side).node != coarse || parent->GetNeighbor(side).rotation != link.rotation)
                    faults.push_back(where + ": the stub does not stand for the parent's coarser neighbour");
                else if (!HasEdgeBetween(coarse->GetFace(), half, edge.mStart, edge.mEnd))
                    faults.push_back(where + ": the stub's quadrant " + std::to_string(stub->GetQuadrant()) +
                                     " does not touch the edge");
                continue;
            }
            const QVTerrainNode* across = link.node;
            if (across->GetDepth() != node->GetDepth())
                faults.push_back(where + ": the neighbour has depth " + std::to_string(across->GetDepth()));
            int32_t back = -1;
            for (int32_t otherSide = 0; otherSide < QV_TERRAIN_SIDE_COUNT; ++otherSide)
            {
                // Searched rather than computed from the side number, since faces meet with
                // differing orientations.
                if (across->GetNeighbor(otherSide).node == node)
                    back = otherSide;
            }
            if (back < 0)
            {
                faults.push_back(where + ": the neighbour does not link back");
                continue;
            }
            // Going across and back must add up to a full turn: rotation 1 needs 3 on the way
            // back, 2 needs 2, and 0 stays 0 through the modulo.
            if (across->GetNeighbor(back).rotation != (4 - link.rotation) % 4)
                faults.push_back(where + ": the link back does not have the inverse rotation");
            double acrossRect[4];
            RectOf(across, acrossRect);
            const QVSideEdge acrossEdge = EdgeOf(across->GetFace(), acrossRect, back);
            // Links that point at each other could still name the wrong sides, so the two edges
            // must also have the same end points on the sphere.
            if (!((Same(acrossEdge.mStart, edge.mStart) && Same(acrossEdge.mEnd, edge.mEnd)) ||
                  (Same(acrossEdge.mStart, edge.mEnd) && Same(acrossEdge.mEnd, edge.mStart))))
                faults.push_back(where + ": the neighbour's side " + std::to_string(back) + " is another edge");
            if (!across->HasChildren())
                continue;
            // The finer leaves across the edge: a child of the neighbour touching the edge must be
            // a leaf, or adjacent leaves would be two depths apart.
            for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
            {
                const QVTerrainNode* child = across->GetChildNode(quadrant);
                double childRect[4];
                RectOf(child, childRect);
                // A child's side covers half of this edge, so it is tried against both halves. The
                // two children away from the edge match neither and may be split further.
                const bool touches = HasEdgeBetween(child->GetFace(), childRect, edge.mStart, edge.mMiddle) ||
                                     HasEdgeBetween(child->GetFace(), childRect, edge.mMiddle, edge.mEnd);
                if (touches && child->HasChildren())
                    faults.push_back(where + ": a leaf two depths finer lies across");
            }
        }
    }
    return faults;
}

std::vector<std::string> QVTerrainTestPlanet::GetShape() const
{
    std::vector<std::string> shape;
    for (const QVTerrainNode* node : GetNodes())
        shape.push_back(Describe(node) + (node->HasChildren() ? " split" : " leaf"));
    // Sorted as text, not by number, which makes the result independent of the order of the walk;
    // two shapes can be compared directly.
    std::sort(shape.begin(), shape.end());
    return shape;
}
