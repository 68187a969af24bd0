#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitGroupFilter.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorldPrivate.h"

#include <algorithm>

namespace
{
bool PassesFilter(const QVKitGroupFilter* inFilter, uint32_t inFilterInfo, const btBroadphaseProxy* inProxy)
{
    const auto* object = static_cast<const btCollisionObject*>(inProxy->m_clientObject);
    const QVKitCollidable* collidable = QVKitGetCollidable(object);
    if (!collidable)
        return false;
    return !inFilter || inFilter->IsEnabled(inFilterInfo, collidable->GetFilterInfo());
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
        const btVector3 normal =
            inNormalInWorldSpace ? inResult.m_hitNormalLocal : object->getWorldTransform().getBasis() * inResult.m_hitNormalLocal;
        hit.mNormal = QVKitFromBt(normal);
        hit.mpCollidable = QVKitGetCollidable(object);
        hit.mLeafIndex = inResult.m_localShapeInfo ? inResult.m_localShapeInfo->m_triangleIndex : -1;
        mrHits.push_back(hit);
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
        const auto* object = static_cast<const btCollisionObject*>(inProxy->m_clientObject);
        return QVKitGetCollidable(object) != mpIgnore && PassesFilter(mpFilter, mFilterInfo, inProxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& inResult, bool inNormalInWorldSpace) override
    {
        const btCollisionObject* object = inResult.m_hitCollisionObject;
        const int32_t leaf = inResult.m_localShapeInfo ? inResult.m_localShapeInfo->m_triangleIndex : -1;
        // One hit per leaf: the earliest impact.
        QVKitCollidable* collidable = QVKitGetCollidable(object);
        for (QVKitCastHit& hit : mrHits)
            if (hit.mpCollidable == collidable && hit.mLeafIndex == leaf)
            {
                if (inResult.m_hitFraction < hit.mFraction)
                    Fill(hit, inResult, inNormalInWorldSpace);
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
        outHit.mPosition = QVKitFromBt(inResult.m_hitPointLocal);
        const btVector3 normal = inNormalInWorldSpace ? inResult.m_hitNormalLocal
                                                      : inResult.m_hitCollisionObject->getWorldTransform().getBasis() * inResult.m_hitNormalLocal;
        outHit.mNormal = QVKitFromBt(normal);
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
    btCollisionShape* shape = inShape.GetPrivate()->mShape.get();
    if (!shape->isConvex())
    {
        QVKitSystem::Warn(QV_KIT_WARN_BAD_SHAPE, "World: only convex shapes can be cast");
        return;
    }
    if (!QVKitIsFinite(inFrom) || !QVKitIsFinite(inTo) || !QVKitIsFinite(inRotation))
        return;
    const btTransform from = QVKitMakeTransform(inFrom, inRotation);
    btTransform to = from;
    to.setOrigin(QVKitToBt(inTo));
    AllCastHits hits(mpFilter, inFilterInfo, inIgnore, ioHits);
    mpPrivate->mWorld->convexSweepTest(static_cast<btConvexShape*>(shape), from, to, hits, inAllowedPenetration);
}
