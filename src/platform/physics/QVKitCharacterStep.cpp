#include "platform/physics/QVKitCharacterBody.h"
#include "platform/physics/QVKitWorldPrivate.h"

// The world's two passes for bodies in character motion (see QVKitCharacterBody).

namespace
{
// The character body behind a Bullet object, while it is in character motion; null otherwise.
QVKitCharacterBody* CharacterOf(const btCollisionObject* inObject)
{
    QVKitCollidable* collidable = QVKitGetCollidable(inObject);
    if (!collidable || collidable->GetKind() != QVKitCollidableKind::Body)
        return nullptr;
    auto* body = static_cast<QVKitBody*>(collidable);
    return body->GetMotion() == QVKitMotion::Character ? body->GetPrivate()->mpCharacter : nullptr;
}

// A body the force limit protects: plain dynamic motion.
btRigidBody* PushedBody(const btCollisionObject* inObject)
{
    QVKitCollidable* collidable = QVKitGetCollidable(inObject);
    if (!collidable || collidable->GetKind() != QVKitCollidableKind::Body ||
        static_cast<QVKitBody*>(collidable)->GetMotion() != QVKitMotion::Dynamic)
        return nullptr;
    return btRigidBody::upcast(const_cast<btCollisionObject*>(inObject));
}
} // namespace

void QVKitWorld::ShapeCharacterContacts()
{
    std::vector<std::pair<btManifoldPoint*, btVector3>>& shaped = mpPrivate->mShapedNormals;
    shaped.clear();
    btDispatcher* dispatcher = mpPrivate->mWorld->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
    {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        for (int side = 0; side < 2; ++side)
        {
            const QVKitCharacterBody* character = CharacterOf(side == 0 ? manifold->getBody0() : manifold->getBody1());
            if (!character)
                continue;
            const btVector3 up = QVKitToBt(character->GetUp());
            // Toward the character: the manifold's normal points from its second body to its first.
            const float sign = side == 0 ? 1.0f : -1.0f;
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                btManifoldPoint& point = manifold->getContactPoint(p);
                const btVector3 normal = point.m_normalWorldOnB * sign;
                const float normalUp = normal.dot(up);
                if (!(normalUp > 0.0f && normalUp < character->GetMaxSlopeCos()))
                    continue;
                const btVector3 wall = normal - up * normalUp;
                if (wall.length2() < 1e-12f)
                    continue;
                shaped.emplace_back(&point, point.m_normalWorldOnB);
                point.m_normalWorldOnB = wall.normalized() * sign;
            }
        }
    }
}

void QVKitWorld::LimitCharacterForces(float inDeltaTime)
{
    btDispatcher* dispatcher = mpPrivate->mWorld->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
    {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        for (int side = 0; side < 2; ++side)
        {
            const QVKitCharacterBody* character = CharacterOf(side == 0 ? manifold->getBody0() : manifold->getBody1());
            btRigidBody* other = PushedBody(side == 0 ? manifold->getBody1() : manifold->getBody0());
            if (!character || !other)
                continue;
            const float dt = character->GetVelocityDeltaTime() > 0.0f ? character->GetVelocityDeltaTime() : inDeltaTime;
            const float limit = character->GetMaxForce() * dt;
            float total = 0.0f;
            for (int p = 0; p < manifold->getNumContacts(); ++p)
                total += std::max(0.0f, manifold->getContactPoint(p).m_appliedImpulse);
            if (!(total > limit) || total <= 0.0f)
                continue;
            // The pushed body gets the part above the limit back, shared by its points as the
            // solver shared the push. It was pushed along +n when it is the first body.
            const float giveBack = (total - limit) / total;
            const float sign = side == 0 ? 1.0f : -1.0f;
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                if (point.m_appliedImpulse <= 0.0f)
                    continue;
                const btVector3 at = side == 0 ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
                const btVector3 impulse = point.m_normalWorldOnB * (sign * point.m_appliedImpulse * giveBack);
                other->applyImpulse(impulse, at - other->getCenterOfMassPosition());
            }
        }
    }
    // The solver is done: the shaped contacts get their own normals back.
    for (auto& [point, normal] : mpPrivate->mShapedNormals)
        point->m_normalWorldOnB = normal;
    mpPrivate->mShapedNormals.clear();
}
