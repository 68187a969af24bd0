/*
 * Decides which nodes need work and hands them to the terrain manager. CollectWork walks the tree
 * and queues nodes for geometry and physics, with NeedsPhysics choosing the latter by depth,
 * viewer distance and the bodies already below. UpdateTransformsAndBounds compares the wanted
 * detail with the current one and marks the manager dirty when a new pass is due. Flatten
 * locations are filtered down the tree by bounds, so a node's bounds must be computed before
 * locations are distributed to it.
 */
#include "planets/terrain/QVTerrainNode.h"

#include "planets/QVGenerationContext.h"
#include "planets/QVGenerationMessages.h"
#include "planets/QVPlanetGen.h"
#include "planets/QVTerrainUtil.h"
#include "planets/terrain/QVTerrainLODOptions.h"
#include "planets/terrain/QVTerrainManager.h"

namespace
{
// How far beyond its creation distance a physics body is kept: the single-precision 1.3333,
// so that a body near the limit is neither made and dropped nor dropped and made each pass.
constexpr double QV_PHYSICS_KEEP_FACTOR = static_cast<double>(1.3333f);

// The point of the segment from inStart to inEnd nearest to inPoint.
QVPreciseVector NearestOnSegment(const QVPreciseVector& inStart, const QVPreciseVector& inEnd,
                                 const QVPreciseVector& inPoint)
{
    const QVPreciseVector along = inEnd.Minus(inStart);
    const double lengthSqr = along.LengthSqr();
    // Start and end coincide when the prediction equals the position; returning here avoids
    // dividing by zero.
    if (lengthSqr <= 0.0)
        return inStart;
    double t = inPoint.Minus(inStart).Dot(along) / lengthSqr;
    // Keeps the result on the segment: from 0 to 10, a point at 14 gives t = 1.4, clamped to 1,
    // the end.
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return inStart.Plus(along.Times(t));
}
} // namespace

void QVTerrainNode::CollectWork()
{
    if (!IsTerrainActive())
        return;
    QVTerrainManager* manager = GetTerrainManager();
    if (!manager)
        return;
    // Tests the wanted state, while the descent below follows the children that exist.
    if (!ShouldHaveChildren())
        manager->AddGeometryNode(this);
    // Inner nodes are asked as well, since physics depends on depth and not on being a leaf.
    if (NeedsPhysics())
        manager->AddPhysicsNode(this);
    if (mHasChildren)
    {
        for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
        {
            if (QVTerrainNode* child = GetChildNode(quadrant))
                child->CollectWork();
        }
    }
}

bool QVTerrainNode::NeedsPhysics()
{
    const QVGenerationContext* generation = GetGeneration();
    if (!generation || !mrPlanetDef || generation->GetCurrentPlanet() != mpPlanetGen)
        return false;
    const QVPreciseVector& position = mpPlanetGen->GetPlayerPosition();
    const QVPreciseVector& predicted = mpPlanetGen->GetPredictedPlayerPosition();
    // Measured from the point of the predicted path nearest to the node's centre, so a node passed
    // between the two positions also counts as near.
    const double distance = GetViewerDistance(NearestOnSegment(position, predicted, GetCentre()));
    const int32_t levelsAboveLeaves = mrPlanetDef->GetLODDepth() - mDepth;
    const QVTerrainLODOptions& options = QVTerrainLODOptions::Get();

    double limit = 0.0;
    // Selects a single depth: with an LOD depth of 10 and an option value of 2, only nodes at
    // depth 8 qualify.
    if (levelsAboveLeaves == options.mPhysicsLevel0)
    {
        limit = options.mPhysicsDistance0;
        // A new body only while the player is not moving fast (under 200 units per second).
        if (!mrPhysics && predicted.Minus(position).Length() >= 200.0)
            return false;
    }
    else if (levelsAboveLeaves == options.mPhysicsLevel1 && generation->GetPhysicsMode() == QV_GENERATION_PHYSICS_MODE_FLY)
    {
        limit = options.mPhysicsDistance1;
    }
    else
    {
        return false;
    }
    // A limit of 300 creates a body below 300 and keeps it until about 400.
    if (mrPhysics)
        limit *= QV_PHYSICS_KEEP_FACTOR;
    // Coverage comes last, so the subtree is walked only for nodes in range. A covered node no
    // longer needs its own body, and FinishLODUpdate then drops it.
    return distance < limit && !IsCoveredByPhysics();
}

// True when each quadrant has a body or is itself covered by bodies further down. One gap is
// enough for false, so the coarse body stays until the finer ones are complete.
bool QVTerrainNode::IsCoveredByPhysics()
{
    if (!mHasChildren)
        return false;
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
    {
        QVTerrainNode* child = GetChildNode(quadrant);
        if (!child || (!child->GetPhysics() && !child->IsCoveredByPhysics()))
            return false;
    }
    return true;
}

void QVTerrainNode::UpdateTransformsAndBounds()
{
    const int32_t level = ComputeLODLevel();
    QVTerrainManager* manager = GetTerrainManager();
    if (manager)
    {
        if (mDepth == 0 && !mHasChildren && mpPlanetGen && !mpPlanetGen->UsesBasicSphere())
            manager->SetDirty(true);
        // A leaf with geometry wants finer detail, or coarser detail that its own level alone
        // decided: the next pass rebuilds it.
        if (mrGeometry &&
            (level > GetLODLevel() || (level < mOwnLODLevel && mOwnLODLevel >= mNeighborLODLevel)))
        {
            // With own level 8, neighbour level 7 and a computed 6, the 6 is stored; with own
            // level 7 and neighbour level 8 it is not, as the neighbours hold the detail up.
            mOwnLODLevel = level;
            manager->SetDirty(true);
        }
    }
    QVObject::UpdateTransformsAndBounds();
}

void QVTerrainNode::UpdateBounds()
{
    const float radius = static_cast<float>(mrPlanetDef ? mrPlanetDef->GetRadius() : 0.0);
    const double corners[4][2] = {
        {mRect[0], mRect[1]}, {mRect[0], mRect[3]}, {mRect[2], mRect[1]}, {mRect[2], mRect[3]}};
    for (const auto& corner : corners)
    {
        QVVector point;
        QVTerrainUtil::TransformFaceToUnitSpherePoint(mFace, point, static_cast<float>(corner[0]),
                                                      static_cast<float>(corner[1]));
        // Only adds points to what mBounds already holds; nothing is reset here.
        mBounds.AddPoint(QVPreciseVector(point.Times(radius)));
    }
}

void QVTerrainNode::DistributeFlattenLocations(const QVArray<QVFlattenLocation>& inLocations, int32_t inFirst)
{
    // Marks where the new entries begin, so children get only those: with 3 held and 2 added, they
    // start at index 3.
    const int32_t firstAdded = mFlattenLocations.GetCount();
    for (int32_t i = inFirst < 0 ? 0 : inFirst; i < inLocations.GetCount(); ++i)
    {
        const QVFlattenLocation& location = inLocations[i];
        if (mBounds.Intersects(QVBoundingSphere(location.mBoundsCentre, location.mBoundsRadius)))
            mFlattenLocations.Add(location);
    }
    // Nothing new touched this node, so its children have nothing to receive.
    if (mFlattenLocations.GetCount() == firstAdded)
        return;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        // Passes on this node's own list, not the incoming one, so a child sees only locations
        // that passed the test here.
        if (QVTerrainNode* child = GetChildNode(i))
            child->DistributeFlattenLocations(mFlattenLocations, firstAdded);
    }
}
