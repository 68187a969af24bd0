/*
 * Gives a terrain node its square on a cube face, its place on the planet's sphere, its links to
 * the four neighbours and its entry in the manager's depth lists. SetPlanet has to come before
 * SetQuadrant, because the origin is scaled by the planet's radius, and before Init, because the
 * manager is reached through the planet. The square comes from the parent's, so the parent must be
 * in place before SetQuadrant as well. Neighbour links are plain pointers kept separately on both
 * sides, which is why a node that goes away tells its neighbours.
 */
#include "planets/terrain/QVTerrainNode.h"

#include "entities/physics/bodies/QVPhysicsTerrain.h"
#include "planets/QVGenerationContext.h"
#include "planets/QVHeightfieldRender.h"
#include "planets/QVPlanetGen.h"
#include "planets/QVTerrainUtil.h"
#include "planets/terrain/QVTerrainCheck.h"
#include "planets/terrain/QVTerrainManager.h"
#include "planets/terrain/QVTerrainPositions.h"
#include "render/geometry/QVTerrainGeometry.h"
#include "runtime/math/QVRandom.h"

#include <cfloat>
#include <cmath>

namespace
{
// One face's neighbours: face index and rotation for TOP, BOTTOM, LEFT and RIGHT.
struct QVFaceLink
{
    int32_t mFace;
    // Quarter turns from 0 to 3. A link and its reverse add up to 0 or 4: face 0 reaches face 2 on
    // its left with 3, and face 2 reaches face 0 on its top with 1.
    int32_t mRotation;
};

// How the six cube faces meet (face order +z, -y, -x, +x, +y, -z); every link's reverse link
// carries the inverse rotation.
constexpr QVFaceLink QV_FACE_LINKS[6][QV_TERRAIN_SIDE_COUNT] = {
    {{4, 2}, {1, 0}, {2, 3}, {3, 1}},
    {{0, 0}, {5, 0}, {2, 0}, {3, 0}},
    {{0, 1}, {5, 3}, {4, 0}, {1, 0}},
    {{0, 3}, {5, 1}, {1, 0}, {4, 0}},
    {{0, 2}, {5, 2}, {3, 0}, {2, 0}},
    {{1, 0}, {4, 2}, {2, 1}, {3, 3}},
};

// The quadrant a quadrant becomes under 0 to 3 quarter turns.
constexpr int32_t QV_ROTATED_QUADRANT[4][4] = {
    {0, 1, 2, 3},
    {2, 0, 3, 1},
    {3, 2, 1, 0},
    {1, 3, 0, 2},
};
} // namespace

QVTerrainNode::QVTerrainNode()
{
    // Every node takes one number from the generation context's sequence, so that the draws
    // that follow (production rules, planet details) are the same from run to run whatever
    // else the nodes do. Nodes are made on the generation thread, whose current context is the
    // generation context.
    QVContext* context = QVContext::GetCurrentContext();
    // In another context, or without a random generator, nothing is drawn and the number keeps its
    // initial value.
    if (context && context->GetKind() == QVContext::QV_KIND_GENERATION && context->GetRandom())
        mDrawnNumber = context->GetRandom()->NextInt();
}

QVTerrainNode::~QVTerrainNode()
{
    mVertices.Clear();
    mRowWidth = 0;
    mpFaceNormals.reset();
    mrHeightfield = nullptr;
    mrPhysicsHeightfield = nullptr;
    // Neighbours hold plain pointers to this node and would be left with dangling ones.
    UnlinkNeighbors();
    SetPhysics(nullptr);
    SetGeometry(nullptr);
    mFlattenLocations.Clear();
    mrPositions = nullptr;
    mrPhysics = nullptr;
    mrGeometry = nullptr;
    mrPlanetDef = nullptr;
}

void QVTerrainNode::OnLastRelease()
{
    // The manager's lists do not keep the node alive, so it leaves them before it is deleted. The
    // depth is needed to find the right list, so this cannot wait until after the delete.
    if (QVTerrainManager* manager = GetTerrainManager())
        manager->RemoveNodeAtDepth(this);
    delete this;
}

void QVTerrainNode::Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    (void)ioCollector;
    (void)inFrustum;
}

void QVTerrainNode::Init()
{
    // A node without a planet finds no manager and gets into no depth list.
    if (QVTerrainManager* manager = GetTerrainManager())
        manager->AddNodeAtDepth(this);
    const QVGenerationContext* generation = GetGeneration();
    // The same rule as at the start of the manager's detail update, so a node split off in the
    // middle of an update gets its level in the same way as the older ones.
    mOwnLODLevel = (generation && generation->IsRecreateTerrainPending()) ? 1 : ComputeLODLevel();
    mNeighborLODLevel = QV_LEVEL_NONE;
}

int32_t QVTerrainNode::GetLODLevel() const
{
    // The neighbours can raise the level but not lower it: own level 3 with a neighbour level of 5
    // gives 5, and own level 5 with 3 stays 5.
    return mOwnLODLevel > mNeighborLODLevel ? mOwnLODLevel : mNeighborLODLevel;
}

// Sets only this node's side of the link; the other node needs its own call, as LinkFaceRoots
// makes. A side or rotation out of range is reported and changes nothing.
void QVTerrainNode::SetNeighbor(int32_t inSide, QVTerrainNode* inNode, int32_t inRotation)
{
    if (!QVTerrainCheck(inSide >= 0 && inSide < QV_TERRAIN_SIDE_COUNT, "QVTerrainNode", __LINE__, "0") ||
        !QVTerrainCheck(inRotation >= 0 && inRotation < 4, "QVTerrainNode", __LINE__, "0"))
        return;
    QVTerrainNode* old = mNeighbors[inSide].node;
    // A replaced neighbour drops its links to this node. If the node is the same, only the
    // rotation is updated.
    if (old && old != inNode)
        old->RemoveNeighbor(this);
    mNeighbors[inSide] = {inNode, inRotation};
}

void QVTerrainNode::RemoveNeighbor(QVTerrainNode* inNode)
{
    // Goes through all four sides, since one node can be the neighbour on several. The links of
    // the other node are not touched.
    for (QVTerrainNeighbor& neighbor : mNeighbors)
    {
        if (neighbor.node == inNode)
            neighbor = {};
    }
}

void QVTerrainNode::UnlinkNeighbors()
{
    // The links are cleared before the neighbours hear of it: a stub that is told removes
    // itself at once, and must not be told twice.
    QVTerrainNeighbor former[QV_TERRAIN_SIDE_COUNT];
    for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
    {
        former[side] = mNeighbors[side];
        mNeighbors[side] = {};
    }
    for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
    {
        QVTerrainNode* node = former[side].node;
        bool told = node == nullptr;
        // A node found on two sides is told once, because its RemoveNeighbor clears all its links
        // to us in one go. With the same node on sides 0 and 2, side 2 finds it at side 0 and
        // skips it.
        for (int32_t earlier = 0; earlier < side && !told; ++earlier)
            told = former[earlier].node == node;
        if (!told)
            node->RemoveNeighbor(this);
    }
}

void QVTerrainNode::SetPlanet(QVPlanetDef* inDef, QVPlanetGen* inPlanetGen)
{
    mrPlanetDef = inDef;
    mpPlanetGen = inPlanetGen;
}

void QVTerrainNode::SetQuadrant(int32_t inQuadrant)
{
    mQuadrant = inQuadrant;
    ComputeRect();
    const QVPreciseVector corner = GetCornerPosition();
    // The origin is the (u0, v0) corner rounded to whole units, so a coordinate of 1234.6 becomes
    // 1235.
    mOrigin = QVPreciseVector(std::round(corner.x), std::round(corner.y), std::round(corner.z));
}

void QVTerrainNode::ComputeRect()
{
    QVObject* parentObject = GetParent();
    const QVTerrainNode* parent = parentObject ? parentObject->AsTerrainNode() : nullptr;
    // A node without a terrain parent, such as a face root, keeps the rectangle it has.
    if (!parent)
        return;
    const double* rect = parent->mRect;
    const double halfX = rect[0] + (rect[2] - rect[0]) * 0.5;
    const double halfY = rect[1] + (rect[3] - rect[1]) * 0.5;
    // The midpoint is worked out in two ways that must agree exactly. Halving [-1, 1] again and
    // again gives fractions over powers of two, which a double holds without rounding at the
    // depths used here. A mismatch is only reported, and halfX and halfY are used.
    const double halfX2 = (rect[0] + rect[2]) * 0.5;
    const double halfY2 = (rect[1] + rect[3]) * 0.5;
    QVTerrainCheck(halfX == halfX2, "QVTerrainNode", __LINE__, "halfX == halfX2");
    QVTerrainCheck(halfY == halfY2, "QVTerrainNode", __LINE__, "halfY == halfY2");
    // Bit 0 picks the right half in u and bit 1 the top half in v. Quadrant 2 of the parent (-1,
    // -1, 1, 1) becomes (-1, 0, 0, 1), in the order u0, v0, u1, v1.
    const bool right = (mQuadrant & 1) != 0;
    const bool top = (mQuadrant & 2) != 0;
    mRect[0] = right ? halfX : rect[0];
    mRect[2] = right ? rect[2] : halfX;
    mRect[1] = top ? halfY : rect[1];
    mRect[3] = top ? rect[3] : halfY;
}

int32_t QVTerrainNode::RotateQuadrant(int32_t inQuadrant, int32_t inRotation)
{
    if (!QVTerrainCheck(inRotation >= 0 && inRotation < 4 && inQuadrant >= 0 && inQuadrant < 4, "QVTerrainNode",
                        __LINE__, "0"))
        return inQuadrant;
    // One turn takes quadrant 0 to 2, 2 to 3, 3 to 1 and 1 back to 0, so the rows for one and
    // three turns undo each other.
    return QV_ROTATED_QUADRANT[inRotation][inQuadrant];
}

void QVTerrainNode::LinkFaceRoots(QVTerrainNode* const (&inRoots)[6])
{
    for (int32_t face = 0; face < 6; ++face)
    {
        for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
        {
            // Writes one direction only; the reverse link is written when the loop reaches the
            // other face. All six roots must be present.
            const QVFaceLink& link = QV_FACE_LINKS[face][side];
            inRoots[face]->SetNeighbor(side, inRoots[link.mFace], link.mRotation);
        }
    }
}

double QVTerrainNode::GetViewerDistance(const QVPreciseVector& inPosition) const
{
    if (!mrPlanetDef)
        return FLT_MAX;
    const double radius = mrPlanetDef->GetRadius();
    // The viewer is moved along its radius onto the sphere, so altitude does not count: with
    // radius 1000, (0, 0, 3000) becomes (0, 0, 1000). The position must not be the planet's
    // centre, as its length is the divisor. The result is a straight line, not an arc.
    const QVPreciseVector onSurface = inPosition.Times(radius / inPosition.Length());
    return onSurface.Minus(GetCentre()).Length();
}

QVPreciseVector QVTerrainNode::GetCentre() const
{
    QVPreciseVector point;
    // The middle is taken in face coordinates and then mapped to the sphere, so terrain height
    // plays no part. Without a planet definition the radius is 0 and the result is the zero
    // vector.
    QVTerrainUtil::TransformFaceToUnitSpherePoint((mRect[0] + mRect[2]) * 0.5, (mRect[1] + mRect[3]) * 0.5, mFace,
                                                  point);
    return point.Times(mrPlanetDef ? mrPlanetDef->GetRadius() : 0.0);
}

QVPreciseVector QVTerrainNode::GetCornerPoint() const
{
    QVPreciseVector point;
    QVTerrainUtil::TransformFaceToUnitSpherePoint(mRect[0], mRect[1], mFace, point);
    return point;
}

QVPreciseVector QVTerrainNode::GetCornerPosition() const
{
    return GetCornerPoint().Times(mrPlanetDef ? mrPlanetDef->GetRadius() : 0.0);
}

QVTerrainNode* QVTerrainNode::GetChildNode(int32_t inQuadrant) const
{
    QVObject* child = GetChild(inQuadrant);
    return child ? child->AsTerrainNode() : nullptr;
}

QVGenerationContext* QVTerrainNode::GetGeneration() const
{
    return mpPlanetGen ? mpPlanetGen->GetGeneration() : nullptr;
}

QVTerrainManager* QVTerrainNode::GetTerrainManager() const
{
    QVGenerationContext* generation = GetGeneration();
    // Null when the node has no planet or the planet has no generation context, so callers test
    // the result.
    return generation ? &generation->GetTerrainManager() : nullptr;
}
