/*
 * Wraps a rigid body in character motion and reports how the ground holds it. Creation links the
 * two both ways: the wrapper keeps the body, and the body's private data points back, so that the
 * world's character passes find the up direction, slope limit and force limit. A velocity goes in
 * before a step, and the support check reads the contacts that step left behind. Destroy cuts the
 * back link before it gives up the body, since the wrapper itself is deleted at once.
 */
#include "platform/physics/QVKitCharacterBody.h"

#include "platform/physics/QVKitPrivate.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorldPrivate.h"

namespace
{
// Contacts farther than this from the body do not hold it.
constexpr float QV_KIT_SUPPORT_DISTANCE = 0.1f;
// A contact whose normal has no more up than this holds nothing (a wall).
constexpr float QV_KIT_SLIDING_UP = 0.01f;
} // namespace

QVKitCharacterBody* QVKitCharacterBody::Create(const QVKitCharacterBodyDesc& inDesc)
{
    QVKitBodyDesc desc;
    desc.mpShape = inDesc.mpShape;
    desc.mMotion = QVKitMotion::Character;
    desc.mQuality = QVKitQuality::Character;
    desc.mMass = inDesc.mMass;
    desc.mFriction = inDesc.mFriction;
    desc.mRestitution = inDesc.mRestitution;
    desc.mMaxLinearVelocity = inDesc.mMaxLinearVelocity;
    desc.mFilterInfo = inDesc.mFilterInfo;
    desc.mPosition = inDesc.mPosition;
    desc.mRotation = inDesc.mRotation;
    desc.mpUserObject = inDesc.mpUserObject;
    QVKitBody* body = QVKitBody::Create(desc);
    if (!body)
        return nullptr;
    auto* character = new QVKitCharacterBody;
    character->mpBody = body;
    character->mMaxForce = inDesc.mMaxForce;
    character->mMaxSlopeCos = inDesc.mMaxSlopeCos;
    character->mMaxSpeedForSolver = inDesc.mMaxSpeedForSolver;
    // A refused up direction leaves the default (0, 0, 1), and creation still succeeds.
    character->SetUp(inDesc.mUp);
    body->GetPrivate()->mpCharacter = character;
    return character;
}

void QVKitCharacterBody::Destroy()
{
    // A body whose destruction waits for its world's step is a plain body meanwhile.
    mpBody->GetPrivate()->mpCharacter = nullptr;
    mpBody->Destroy();
    delete this;
}

// The previous direction stays when the new one is refused, so mUp keeps unit length, which the
// comparisons of n . up with the slope cosine rely on.
void QVKitCharacterBody::SetUp(const QVKitVec3& inUp)
{
    const btVector3 up = QVKitToBt(inUp);
    if (!QVKitIsFinite(inUp) || up.length2() < 1e-12f)
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Character body: an up direction that is zero or not finite was refused");
        return;
    }
    mUp = QVKitFromBt(up.normalized());
}

void QVKitCharacterBody::SetLinearVelocity(const QVKitVec3& inVelocity, float inDeltaTime)
{
    btVector3 v = QVKitToBt(inVelocity);
    // Scaled as a whole to keep the direction: with a cap of 1000, a speed of 2000 is multiplied
    // by 0.5. Non-finite input skips the clamp and is left to the body's own setter.
    if (QVKitIsFinite(inVelocity) && v.length2() > mMaxSpeedForSolver * mMaxSpeedForSolver)
        v *= mMaxSpeedForSolver / v.length();
    mpBody->SetLinearVelocity(QVKitFromBt(v));
    // An unusable step length leaves the earlier one. While none has been given, the force limit
    // uses the world's step length instead.
    if (std::isfinite(inDeltaTime) && inDeltaTime > 0.0f)
        mVelocityDeltaTime = inDeltaTime;
}

QVKitVec3 QVKitCharacterBody::GetLinearVelocity() const { return mpBody->GetLinearVelocity(); }

void QVKitCharacterBody::CheckSupport(const QVKitStepInfo& /*inStepInfo*/, QVKitSurfaceInfo& outSurface) const
{
    // Filled in first, so each early return below already carries the full unsupported answer.
    outSurface = QVKitSurfaceInfo{QVKitSurfaceState::Unsupported, mUp, {}};
    QVKitWorld* world = mpBody->GetWorld();
    // A character in flight (dynamic motion: jetpack, beam) reads its contacts too, or it
    // could never tell that it came down and land. Keyframed bodies are carried, not held.
    const QVKitMotion motion = mpBody->GetMotion();
    if (!world || (motion != QVKitMotion::Character && motion != QVKitMotion::Dynamic))
        return;
    const btRigidBody* self = &mpBody->GetPrivate()->mBody;
    const btVector3 up = QVKitToBt(mUp);
    btVector3 normalSum(0.0f, 0.0f, 0.0f), velocitySum(0.0f, 0.0f, 0.0f);
    int count = 0;
    float steepest = -1.0f;
    btDispatcher* dispatcher = world->GetPrivate()->mWorld->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const bool first = manifold->getBody0() == self;
        if (!first && manifold->getBody1() != self)
            continue;
        const btRigidBody* other = btRigidBody::upcast(first ? manifold->getBody1() : manifold->getBody0());
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // The distance is negative where shapes overlap, so penetrating contacts pass and only
            // a gap above 0.1 is dropped.
            if (point.m_userPersistentData == QVKitDisabledMark() || point.getDistance() > QV_KIT_SUPPORT_DISTANCE)
                continue;
            // The normal points from the second body to the first: toward the character when
            // it is the first.
            const btVector3 normal = first ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
            const float normalUp = normal.dot(up);
            if (!(normalUp > QV_KIT_SLIDING_UP))
                continue;
            // Keeps the largest n . up, which is the flattest contact: with 0.2 and 0.9 against a
            // limit of 0.342, 0.9 decides and the state is Supported.
            steepest = std::max(steepest, normalUp);
            normalSum += normal;
            ++count;
            if (other)
            {
                // The contact point on the other body, so that the velocity taken there includes
                // its spin.
                const btVector3 at = first ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
                velocitySum += other->getVelocityInLocalPoint(at - other->getCenterOfMassPosition());
            }
        }
    }
    if (count == 0 || normalSum.length2() < 1e-12f)
        return;
    outSurface.mState = steepest >= mMaxSlopeCos ? QVKitSurfaceState::Supported : QVKitSurfaceState::Sliding;
    outSurface.mNormal = QVKitFromBt(normalSum.normalized());
    // Divided by every counted contact, also those without a rigid body: one on a body moving at 2
    // and one on ground at rest give 1.
    outSurface.mVelocity = QVKitFromBt(velocitySum / static_cast<float>(count));
}
