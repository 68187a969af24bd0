#include "platform/physics/QVKitClosestPoints.h"

#include "platform/physics/QVKitWorldPrivate.h"

namespace
{
// Every point of the pair within the threshold, as seen from b (position on b, normal b -> a).
class PairPoints : public btCollisionWorld::ContactResultCallback
{
public:
    PairPoints(const btCollisionObject& inA, float inTolerance, std::vector<QVKitClosestPoint>& ioPoints) : mrA(inA), mrPoints(ioPoints)
    {
        m_closestDistanceThreshold = inTolerance;
    }

    // The pair is asked directly: no filter.
    bool needsCollision(btBroadphaseProxy* /*inProxy*/) const override { return true; }

    btScalar addSingleResult(btManifoldPoint& ioPoint, const btCollisionObjectWrapper* inFirst, int /*inPart0*/, int /*inIndex0*/,
                             const btCollisionObjectWrapper* /*inSecond*/, int /*inPart1*/, int /*inIndex1*/) override
    {
        if (ioPoint.getDistance() > m_closestDistanceThreshold)
            return 0.0f;
        // Bullet's normal points from its second object to its first.
        const bool aFirst = inFirst->getCollisionObject() == &mrA;
        QVKitClosestPoint point;
        point.mPosition = QVKitFromBt(aFirst ? ioPoint.getPositionWorldOnB() : ioPoint.getPositionWorldOnA());
        point.mNormal = QVKitFromBt(aFirst ? ioPoint.m_normalWorldOnB : -ioPoint.m_normalWorldOnB);
        point.mDistance = ioPoint.getDistance();
        mrPoints.push_back(point);
        return 0.0f;
    }

private:
    const btCollisionObject& mrA;
    std::vector<QVKitClosestPoint>& mrPoints;
};
} // namespace

bool QVKitGetClosestPoints(const QVKitCollidable& inA, const QVKitCollidable& inB, float inTolerance, std::vector<QVKitClosestPoint>& ioPoints)
{
    if (inA.GetKind() == QVKitCollidableKind::AabbPhantom || inB.GetKind() == QVKitCollidableKind::AabbPhantom || !std::isfinite(inTolerance))
        return false;
    QVKitWorld* world = inA.GetWorld() ? inA.GetWorld() : inB.GetWorld();
    if (!world)
        return false;
    btCollisionObject& a = QVKitGetObject(inA);
    btCollisionObject& b = QVKitGetObject(inB);
    const size_t before = ioPoints.size();
    PairPoints points(a, inTolerance, ioPoints);
    world->GetPrivate()->mWorld->contactPairTest(&a, &b, points);
    return ioPoints.size() > before;
}
