#include "platform/physics/QVKitCharacterBody.h"
#include "platform/physics/QVKitWorldPrivate.h"

// The world's two passes for bodies in character motion (see QVKitCharacterBody).

namespace
{
// A character moving farther than this in a step is swept before it moves.
constexpr float QV_KIT_CHARACTER_SWEEP_DISTANCE = 0.1f;
// How far past the swept contact a landing may go: the kit's convex radius, so the hull ends
// inside the ground's margin.
constexpr float QV_KIT_CHARACTER_LANDING_DEPTH = 0.05f;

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

bool QVKitWorld::HasCharacterBodies() const
{
    for (const QVKitBody* body : mBodies)
        if (body->GetMotion() == QVKitMotion::Character && body->mpPrivate->mpCharacter)
            return true;
    return false;
}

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
                if (point.m_userPersistentData == QVKitDisabledMark())
                    continue;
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

void QVKitWorld::SweepFastCharacters(float inDeltaTime)
{
    for (QVKitBody* body : mBodies)
    {
        const QVKitCharacterBody* character = body->GetMotion() == QVKitMotion::Character ? body->mpPrivate->mpCharacter : nullptr;
        if (!character)
            continue;
        btRigidBody& rigid = body->mpPrivate->mBody;
        const btVector3 velocity = rigid.getLinearVelocity();
        const btVector3 up = QVKitToBt(character->GetUp());
        const float falling = -velocity.dot(up);
        if (falling * inDeltaTime <= QV_KIT_CHARACTER_SWEEP_DISTANCE)
            continue;
        // The hull itself is swept down over the step; only surfaces facing up count, so
        // walls and the undersides of one-sided terrain are left to the contacts.
        QVKitVec3 from;
        QVKitQuat rotation;
        body->GetPose(from, rotation);
        const QVKitVec3 to = QVKitFromBt(QVKitToBt(from) - up * (falling * inDeltaTime));
        std::vector<QVKitCastHit> hits;
        CastShape(*body->GetShape(), from, rotation, to, body->GetFilterInfo(), 0.0f, body, hits);
        float nearest = 1.0f;
        for (const QVKitCastHit& hit : hits)
            // What it touches already is the contacts' (a hit at fraction 0).
            if (hit.mpCollidable->GetKind() == QVKitCollidableKind::Body && QVKitToBt(hit.mNormal).dot(up) > 0.0f && hit.mFraction > 0.0f)
                nearest = std::min(nearest, hit.mFraction);
        // The fall shrinks so the step ends just inside the ground's margin, where the next
        // step's contacts hold the hull. The motion across up is the character's own.
        const float fall = falling * inDeltaTime;
        const float allowed = nearest * fall + QV_KIT_CHARACTER_LANDING_DEPTH;
        if (allowed >= fall)
            continue;
        rigid.setLinearVelocity(velocity + up * ((fall - allowed) / inDeltaTime));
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
    SweepFastCharacters(inDeltaTime);
    // The solver is done: the shaped contacts get their own normals back.
    for (auto& [point, normal] : mpPrivate->mShapedNormals)
        point->m_normalWorldOnB = normal;
    mpPrivate->mShapedNormals.clear();
}
