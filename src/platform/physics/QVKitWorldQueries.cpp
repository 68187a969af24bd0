/*
 * Answers three questions about a world's collidables: what a segment crosses, what a moving
 * convex shape meets, and which points of others lie near a given object. Each query gives Bullet
 * a callback that turns objects away through PassesFilter and writes accepted results straight
 * into the caller's list, held by reference. The ray and cast callbacks leave the closest-hit
 * fraction as it was, so a near hit does not hide a farther one. Results come in the order Bullet
 * reports them; QVKitSortHits puts hits nearest first afterwards. A segment end or a tolerance
 * that is not finite ends the query before Bullet is asked.
 */
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitGroupFilter.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorldPrivate.h"

#include <algorithm>

namespace
{
bool PassesFilter(const QVKitGroupFilter* inFilter, uint32_t inFilterInfo, const btBroadphaseProxy* inProxy)
{
    const QVKitCollidable* collidable = QVKitGetCollidable(QVKitGetObject(inProxy));
    // Stricter than the pair filter of the step, which lets an object without a collidable
    // through: a hit here has to name its collidable.
    if (!collidable)
        return false;
    return !inFilter || inFilter->IsEnabled(inFilterInfo, collidable->GetFilterInfo());
}

// A hit's normal in world-local axes (Bullet gives some in the hit object's own frame).
btVector3 WorldNormal(const btCollisionObject& inObject, const btVector3& inNormal, bool inNormalInWorldSpace)
{
    // Only the rotation is applied: a normal is a direction, so the object's position must not be
    // added to it.
    return inNormalInWorldSpace ? inNormal : inObject.getWorldTransform().getBasis() * inNormal;
}

// The mesh triangle a hit lies on; -1 for a convex shape.
int32_t LeafIndex(const btCollisionWorld::LocalShapeInfo* inShapeInfo)
{
    return inShapeInfo ? inShapeInfo->m_triangleIndex : -1;
}

// Every hit of the ray: one per convex object and one per mesh triangle crossed.
class AllRayHits : public btCollisionWorld::RayResultCallback
{
public:
    AllRayHits(const QVKitGroupFilter* inFilter, uint32_t inFilterInfo, std::vector<QVKitRayHit>& ioHits)
        : mpFilter(inFilter), mFilterInfo(inFilterInfo), mrHits(ioHits)
    {
        // Triangles are reported from both sides.
        m_flags = 0;
    }

    bool needsCollision(btBroadphaseProxy* inProxy) const override { return PassesFilter(mpFilter, mFilterInfo, inProxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& inResult, bool inNormalInWorldSpace) override
    {
        const btCollisionObject* object = inResult.m_collisionObject;
        QVKitRayHit hit;
        hit.mFraction = inResult.m_hitFraction;
        hit.mNormal = QVKitFromBt(WorldNormal(*object, inResult.m_hitNormalLocal, inNormalInWorldSpace));
        hit.mpCollidable = QVKitGetCollidable(object);
        hit.mLeafIndex = LeafIndex(inResult.m_localShapeInfo);
        mrHits.push_back(hit);
        // Bullet's hasHit() reads this member, and overriding addSingleResult leaves setting it to
        // us.
        m_collisionObject = object;
        // Keep the whole segment: every hit counts.
        return m_closestHitFraction;
    }

private:
    const QVKitGroupFilter* mpFilter;
    uint32_t mFilterInfo;
    std::vector<QVKitRayHit>& mrHits;
};

// Every object the swept shape meets, at first impact.
class AllCastHits : public btCollisionWorld::ConvexResultCallback
{
public:
    AllCastHits(const QVKitGroupFilter* inFilter, uint32_t inFilterInfo, const QVKitCollidable* inIgnore, std::vector<QVKitCastHit>& ioHits)
        : mpFilter(inFilter), mFilterInfo(inFilterInfo), mpIgnore(inIgnore), mrHits(ioHits)
    {
    }

    bool needsCollision(btBroadphaseProxy* inProxy) const override
    {
        // With a null mpIgnore the first test turns away only objects that have no collidable,
        // which PassesFilter refuses anyway.
        return QVKitGetCollidable(QVKitGetObject(inProxy)) != mpIgnore && PassesFilter(mpFilter, mFilterInfo, inProxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& inResult, bool inNormalInWorldSpace) override
    {
        const btCollisionObject* object = inResult.m_hitCollisionObject;
        const int32_t leaf = LeafIndex(inResult.m_localShapeInfo);
        // One hit per leaf: the earliest impact.
        QVKitCollidable* collidable = QVKitGetCollidable(object);
        // Bullet may report the same leaf more than once, and not by rising fraction. With reports
        // at 0.6, 0.4 and 0.5 for one leaf, the entry is made at 0.6, overwritten at 0.4 and left
        // alone at 0.5.
        for (QVKitCastHit& hit : mrHits)
            if (hit.mpCollidable == collidable && hit.mLeafIndex == leaf)
            {
                if (inResult.m_hitFraction < hit.mFraction)
                    Fill(hit, inResult, inNormalInWorldSpace);
                // The fraction is returned unchanged, as lowering it to this hit would make Bullet
                // drop objects met later in the sweep.
                return m_closestHitFraction;
            }
        QVKitCastHit hit;
        hit.mpCollidable = collidable;
        hit.mLeafIndex = leaf;
        Fill(hit, inResult, inNormalInWorldSpace);
        mrHits.push_back(hit);
        return m_closestHitFraction;
    }

private:
    static void Fill(QVKitCastHit& outHit, const btCollisionWorld::LocalConvexResult& inResult, bool inNormalInWorldSpace)
    {
        outHit.mFraction = inResult.m_hitFraction;
        // Despite the member's name, Bullet gives this point in world space, so unlike the normal
        // it is not turned.
        outHit.mPosition = QVKitFromBt(inResult.m_hitPointLocal);
        outHit.mNormal = QVKitFromBt(WorldNormal(*inResult.m_hitCollisionObject, inResult.m_hitNormalLocal, inNormalInWorldSpace));
    }

    const QVKitGroupFilter* mpFilter;
    uint32_t mFilterInfo;
    const QVKitCollidable* mpIgnore;
    std::vector<QVKitCastHit>& mrHits;
};
} // namespace

void QVKitSortHits(std::vector<QVKitRayHit>& ioHits)
{
    std::stable_sort(ioHits.begin(), ioHits.end(), [](const QVKitRayHit& a, const QVKitRayHit& b) { return a.mFraction < b.mFraction; });
}

void QVKitSortHits(std::vector<QVKitCastHit>& ioHits)
{
    std::stable_sort(ioHits.begin(), ioHits.end(), [](const QVKitCastHit& a, const QVKitCastHit& b) { return a.mFraction < b.mFraction; });
}

void QVKitWorld::CastRay(const QVKitVec3& inFrom, const QVKitVec3& inTo, uint32_t inFilterInfo, std::vector<QVKitRayHit>& ioHits) const
{
    if (!QVKitIsFinite(inFrom) || !QVKitIsFinite(inTo))
        return;
    AllRayHits hits(mpFilter, inFilterInfo, ioHits);
    mpPrivate->mWorld->rayTest(QVKitToBt(inFrom), QVKitToBt(inTo), hits);
}

void QVKitWorld::CastShape(const QVKitShape& inShape, const QVKitVec3& inFrom, const QVKitQuat& inRotation, const QVKitVec3& inTo,
                           uint32_t inFilterInfo, float inAllowedPenetration, const QVKitCollidable* inIgnore,
                           std::vector<QVKitCastHit>& ioHits) const
{
    // The convex test must come before the static_cast below, which is valid only for a
    // btConvexShape.
    btCollisionShape* shape = inShape.GetPrivate()->mShape.get();
    if (!shape->isConvex())
    {
        QVKitSystem::Warn(QV_KIT_WARN_BAD_SHAPE, "World: only convex shapes can be cast");
        return;
    }
    if (!QVKitIsFinite(inFrom) || !QVKitIsFinite(inTo) || !QVKitIsFinite(inRotation))
        return;
    const btTransform from = QVKitMakeTransform(inFrom, inRotation);
    // The end pose copies the start pose and replaces the origin alone, so the shape keeps its
    // rotation throughout the sweep.
    btTransform to = from;
    to.setOrigin(QVKitToBt(inTo));
    AllCastHits hits(mpFilter, inFilterInfo, inIgnore, ioHits);
    mpPrivate->mWorld->convexSweepTest(static_cast<btConvexShape*>(shape), from, to, hits, inAllowedPenetration);
}

namespace
{
// Every point within the threshold between the asked object and a filtered world object, seen
// from the world object (position on it, normal from it toward the asked object).
class WorldPoints : public btCollisionWorld::ContactResultCallback
{
public:
    WorldPoints(const QVKitGroupFilter* inFilter, const btCollisionObject& inObject, uint32_t inFilterInfo, float inTolerance,
                std::vector<QVKitClosestPoint>& ioPoints)
        : mpFilter(inFilter), mrObject(inObject), mFilterInfo(inFilterInfo), mrPoints(ioPoints)
    {
        m_closestDistanceThreshold = inTolerance;
    }

    bool needsCollision(btBroadphaseProxy* inProxy) const override
    {
        // The asked object may be in this world itself and then turns up in its own box test, so
        // it is left out by address.
        return QVKitGetObject(inProxy) != &mrObject && PassesFilter(mpFilter, mFilterInfo, inProxy);
    }

    btScalar addSingleResult(btManifoldPoint& ioPoint, const btCollisionObjectWrapper* inFirst, int /*inPart0*/, int /*inIndex0*/,
                             const btCollisionObjectWrapper* /*inSecond*/, int /*inPart1*/, int /*inIndex1*/) override
    {
        // Boxes that overlap after growing can still be too far apart: gaps of 0.4 on all three
        // axes pass a box test grown by 0.5, but the distance is about 0.69, so such a point is
        // dropped.
        if (ioPoint.getDistance() > m_closestDistanceThreshold)
            return 0.0f;
        // Bullet may hand the pair over in either order, and its normal points from B toward A. If
        // the asked object is A, the world object is B and both values fit as they are. Otherwise
        // the position comes from A and the normal is reversed. For an object above flat ground,
        // both orders give a point on the ground and an upward normal.
        const bool objectFirst = inFirst->getCollisionObject() == &mrObject;
        QVKitClosestPoint point;
        point.mPosition = QVKitFromBt(objectFirst ? ioPoint.getPositionWorldOnB() : ioPoint.getPositionWorldOnA());
        point.mNormal = QVKitFromBt(objectFirst ? ioPoint.m_normalWorldOnB : -ioPoint.m_normalWorldOnB);
        // Negative when the two shapes overlap, the value being the depth.
        point.mDistance = ioPoint.getDistance();
        mrPoints.push_back(point);
        return 0.0f;
    }

private:
    const QVKitGroupFilter* mpFilter;
    const btCollisionObject& mrObject;
    uint32_t mFilterInfo;
    std::vector<QVKitClosestPoint>& mrPoints;
};
} // namespace

bool QVKitWorld::GetClosestPoints(const QVKitCollidable& inObject, float inTolerance, std::vector<QVKitClosestPoint>& ioPoints) const
{
    // An AABB phantom has no Bullet object to test, so it must be refused before QVKitGetObject is
    // called.
    if (inObject.GetKind() == QVKitCollidableKind::AabbPhantom || !std::isfinite(inTolerance))
        return false;
    btCollisionObject& object = QVKitGetObject(inObject);
    // Bullet's own single-object test looks only at boxes overlapping the object's box: the box
    // is grown by the tolerance first, and each filtered object found is asked as a pair.
    struct Overlaps : public btBroadphaseAabbCallback
    {
        bool process(const btBroadphaseProxy* inProxy) override
        {
            // Proxies are only collected here; the pair tests run once the broadphase walk is
            // over.
            mProxies.push_back(const_cast<btBroadphaseProxy*>(inProxy));
            return true;
        }
        std::vector<btBroadphaseProxy*> mProxies;
    } overlaps;
    btVector3 boxMin, boxMax;
    // The box is worked out from shape and pose, not read from a broadphase proxy, because the
    // object need not be in this world.
    object.getCollisionShape()->getAabb(object.getWorldTransform(), boxMin, boxMax);
    const btVector3 grow(inTolerance, inTolerance, inTolerance);
    mpPrivate->mWorld->getBroadphase()->aabbTest(boxMin - grow, boxMax + grow, overlaps);

    const size_t before = ioPoints.size();
    WorldPoints points(mpFilter, object, inObject.GetFilterInfo(), inTolerance, ioPoints);
    for (btBroadphaseProxy* proxy : overlaps.mProxies)
    {
        // contactPairTest does not call needsCollision itself, so the filter has to be asked here.
        if (!points.needsCollision(proxy))
            continue;
        mpPrivate->mWorld->contactPairTest(&object, const_cast<btCollisionObject*>(QVKitGetObject(proxy)), points);
    }
    // Compared with the size at the start, so points already in the list do not count as found.
    return ioPoints.size() > before;
}
