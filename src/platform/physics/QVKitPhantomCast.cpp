/*
 * Casts a shape phantom through its world and sorts what it meets into two lists. LinearCast first
 * gathers the collidables near the starting pose, if the caller wants them, then has the world
 * sweep the shape and keeps the hits that lie beyond the start. Both passes begin at the phantom's
 * current pose, and both only append to the caller's lists.
 */
#include "platform/physics/QVKitGroupFilter.h"
#include "platform/physics/QVKitShapePhantom.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorldPrivate.h"

#include <algorithm>

namespace
{
// The collidables within the start tolerance of the phantom at its pose: one hit each, at
// fraction 0, with the position on the other and the normal out of it.
class StartContacts : public btCollisionWorld::ContactResultCallback
{
public:
    StartContacts(const QVKitGroupFilter* inFilter, const QVKitShapePhantom& inPhantom, float inTolerance,
                  std::vector<QVKitCastHit>& ioHits)
        : mpFilter(inFilter), mrPhantom(inPhantom), mrHits(ioHits)
    {
        m_closestDistanceThreshold = inTolerance;
    }

    // Replaces Bullet's own group and mask test with the world's filter. The phantom itself is
    // skipped; without a filter, every other collidable is accepted.
    bool needsCollision(btBroadphaseProxy* inProxy) const override
    {
        const QVKitCollidable* collidable = QVKitGetCollidable(QVKitGetObject(inProxy));
        return collidable && collidable != &mrPhantom &&
               (!mpFilter || mpFilter->IsEnabled(mrPhantom.GetFilterInfo(), collidable->GetFilterInfo()));
    }

    btScalar addSingleResult(btManifoldPoint& ioPoint, const btCollisionObjectWrapper* inFirst, int /*inPart0*/, int /*inIndex0*/,
                             const btCollisionObjectWrapper* inSecond, int /*inPart1*/, int /*inIndex1*/) override
    {
        // The normal points from the second object to the first.
        const bool phantomFirst = QVKitGetCollidable(inFirst->getCollisionObject()) == &mrPhantom;
        QVKitCollidable* other = QVKitGetCollidable((phantomFirst ? inSecond : inFirst)->getCollisionObject());
        if (!other || ioPoint.getDistance() > m_closestDistanceThreshold)
            return 0.0f;
        // The first point that Bullet reports for a collidable is kept, which need not be the
        // deepest one.
        for (const QVKitCastHit& hit : mrHits)
            if (hit.mpCollidable == other)
                return 0.0f;
        QVKitCastHit hit;
        hit.mFraction = 0.0f;
        hit.mpCollidable = other;
        // The position is always taken on the other collidable. When the phantom is Bullet's
        // second object the normal is negated, so that it still points out of the other and toward
        // the phantom.
        hit.mPosition = QVKitFromBt(phantomFirst ? ioPoint.getPositionWorldOnB() : ioPoint.getPositionWorldOnA());
        hit.mNormal = QVKitFromBt(phantomFirst ? ioPoint.m_normalWorldOnB : -ioPoint.m_normalWorldOnB);
        mrHits.push_back(hit);
        return 0.0f;
    }

private:
    const QVKitGroupFilter* mpFilter;
    const QVKitShapePhantom& mrPhantom;
    std::vector<QVKitCastHit>& mrHits;
};
} // namespace

void QVKitShapePhantom::LinearCast(const QVKitVec3& inTo, float inStartTolerance, float inExtraPenetration,
                                   std::vector<QVKitCastHit>* ioStartHits, std::vector<QVKitCastHit>& ioCastHits) const
{
    // Outside a world, or with a non-finite target, both lists stay as they were.
    if (!mpWorld || !QVKitIsFinite(inTo))
        return;
    btCollisionObject& object = mpPrivate->mObject;
    // Bullet's sweep takes convex shapes only, so a mesh phantom must be turned away before it.
    if (!object.getCollisionShape()->isConvex())
    {
        QVKitSystem::Warn(QV_KIT_WARN_BAD_SHAPE, "Shape phantom: only convex shapes can be cast");
        return;
    }
    // What touches the shape where it starts is listed there and not again along the cast.
    std::vector<QVKitCastHit> started;
    if (ioStartHits)
    {
        // Gathered in a fresh list rather than in the caller's: hits already there from an earlier
        // call would otherwise suppress new ones for the same collidables.
        StartContacts contacts(mpWorld->GetFilter(), *this, inStartTolerance, started);
        mpWorld->GetPrivate()->mWorld->contactTest(&object, contacts);
        ioStartHits->insert(ioStartHits->end(), started.begin(), started.end());
    }
    QVKitVec3 position;
    QVKitQuat rotation;
    GetPose(position, rotation);
    std::vector<QVKitCastHit> hits;
    mpWorld->CastShape(*GetShape(), position, rotation, inTo, mFilterInfo, inExtraPenetration, this, hits);
    for (const QVKitCastHit& hit : hits)
    {
        const bool atStart = std::any_of(started.begin(), started.end(), [&](const QVKitCastHit& s) { return s.mpCollidable == hit.mpCollidable; });
        // A collidable in the start list is dropped here even if the sweep meets it later, say at
        // fraction 0.3. Without a start list, started is empty and only hits at fraction 0 are
        // dropped.
        if (hit.mFraction > 0.0f && !atStart)
            ioCastHits.push_back(hit);
    }
}

void QVKitShapePhantom::SetPoseAndLinearCast(const QVKitVec3& inPosition, const QVKitQuat& inRotation, const QVKitVec3& inTo,
                                             float inStartTolerance, float inExtraPenetration, std::vector<QVKitCastHit>* ioStartHits,
                                             std::vector<QVKitCastHit>& ioCastHits)
{
    // The pose must be set first, because the start contacts and the sweep both read it from the
    // phantom's Bullet object.
    SetPose(inPosition, inRotation);
    LinearCast(inTo, inStartTolerance, inExtraPenetration, ioStartHits, ioCastHits);
}
