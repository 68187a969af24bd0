#include "platform/physics/QVKitBody.h"

#include "platform/physics/QVKitPrivate.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorld.h"

namespace
{
// Inertia of a solid box of the shape's bounds at the identity; Bullet's own for convex shapes.
btVector3 ComputeInertia(btCollisionShape& inShape, float inMass)
{
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (inMass <= 0.0f)
        return inertia;
    if (inShape.isConvex())
    {
        inShape.calculateLocalInertia(inMass, inertia);
        return inertia;
    }
    btVector3 low, high;
    inShape.getAabb(btTransform::getIdentity(), low, high);
    const btVector3 size = high - low;
    const float k = inMass / 12.0f;
    return btVector3(k * (size.y() * size.y() + size.z() * size.z()), k * (size.x() * size.x() + size.z() * size.z()),
                     k * (size.x() * size.x() + size.y() * size.y()));
}
} // namespace

QVKitBody::QVKitBody() : QVKitCollidable(QVKitCollidableKind::Body) {}

QVKitBody::~QVKitBody()
{
    if (mpPrivate)
    {
        if (mpPrivate->mpShape)
            mpPrivate->mpShape->Release();
        delete mpPrivate;
    }
}

QVKitBody* QVKitBody::Create(const QVKitBodyDesc& inDesc)
{
    QVKitInstallAllocator();
    if (!inDesc.mpShape)
    {
        QVKitSystem::Warn(QV_KIT_WARN_BODY_WITHOUT_SHAPE, "Rigid body: no shape given; no body made");
        return nullptr;
    }
    if (!QVKitIsFinite(inDesc.mPosition) || !QVKitIsFinite(inDesc.mRotation))
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Rigid body: the pose is not finite; no body made");
        return nullptr;
    }
    const bool moving = inDesc.mMotion == QVKitMotion::Dynamic || inDesc.mMotion == QVKitMotion::Character;
    btCollisionShape* shape = inDesc.mpShape->GetPrivate()->GetBodyShape(moving);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
    info.m_startWorldTransform = QVKitMakeTransform(inDesc.mPosition, inDesc.mRotation);
    info.m_friction = inDesc.mFriction;
    info.m_rollingFriction = inDesc.mRollingFrictionMultiplier * inDesc.mFriction;
    info.m_restitution = inDesc.mRestitution;
    info.m_linearDamping = inDesc.mLinearDamping;
    info.m_angularDamping = inDesc.mAngularDamping;

    QVKitBody* body = new QVKitBody;
    body->mpPrivate = new Private(info);
    body->mpPrivate->mpShape = inDesc.mpShape;
    inDesc.mpShape->AddRef();
    body->mpPrivate->mBody.setUserPointer(static_cast<QVKitCollidable*>(body));
    body->mpUserObject = inDesc.mpUserObject;
    body->mFilterInfo = inDesc.mFilterInfo;
    body->mMotion = inDesc.mMotion;
    body->mQuality = inDesc.mQuality;
    body->mMass = inDesc.mMass;
    body->mHasInertia = inDesc.mHasInertia && QVKitIsFinite(inDesc.mInertia);
    body->mInertia = inDesc.mInertia;
    body->mMaxLinearVelocity = inDesc.mMaxLinearVelocity;
    body->mMaxAngularVelocity = inDesc.mMaxAngularVelocity;
    body->mTimeFactor = inDesc.mTimeFactor;
    body->mGravityFactor = inDesc.mGravityFactor;
    body->ApplyMotion();
    return body;
}

void QVKitBody::ApplyMotion()
{
    btRigidBody& body = mpPrivate->mBody;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    switch (mMotion)
    {
    case QVKitMotion::Fixed:
        body.setCollisionShape(mpPrivate->mpShape->GetPrivate()->GetBodyShape(false));
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        body.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.forceActivationState(ISLAND_SLEEPING);
        break;
    case QVKitMotion::Keyframed:
        body.setCollisionShape(mpPrivate->mpShape->GetPrivate()->GetBodyShape(false));
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
        break;
    case QVKitMotion::Dynamic:
    case QVKitMotion::Character:
        body.setCollisionShape(mpPrivate->mpShape->GetPrivate()->GetBodyShape(true));
        body.setCollisionFlags(flags);
        body.setMassProps(mMass, mHasInertia ? QVKitToBt(mInertia) : ComputeInertia(*body.getCollisionShape(), mMass));
        body.updateInertiaTensor();
        body.forceActivationState(mMotion == QVKitMotion::Character ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        break;
    }
}

void QVKitBody::Destroy()
{
    // A body in a stepping world, or waiting to join one, goes when that step ends.
    QVKitWorld* busy = mpWorld && mpWorld->IsLocked() ? mpWorld : mpPendingWorld && mpPendingWorld->IsLocked() ? mpPendingWorld : nullptr;
    if (busy)
    {
        if (mDestroyPending)
            return;
        mDestroyPending = true;
        busy->Postpone([this] {
            mDestroyPending = false;
            Destroy();
        });
        return;
    }
    if (mpWorld)
        mpWorld->RemoveBody(this);
    delete this;
}

QVKitShape* QVKitBody::GetShape() const { return mpPrivate->mpShape; }

void QVKitBody::SetMotion(QVKitMotion inMotion, bool inActivate)
{
    if (mpWorld && mpWorld->IsLocked())
    {
        mpWorld->Postpone([this, inMotion, inActivate] { SetMotion(inMotion, inActivate); });
        return;
    }
    if (inMotion == mMotion)
    {
        if (inActivate)
            Activate();
        return;
    }
    QVKitWorld* world = mpWorld;
    if (world)
        world->RemoveBody(this);
    mMotion = inMotion;
    ApplyMotion();
    if (world)
        world->AddBody(this);
}

void QVKitBody::SetFilterInfo(uint32_t inFilterInfo)
{
    if (mpWorld && mpWorld->IsLocked())
    {
        mpWorld->Postpone([this, inFilterInfo] { SetFilterInfo(inFilterInfo); });
        return;
    }
    mFilterInfo = inFilterInfo;
    if (mpWorld)
        mpWorld->RefreshFilter(*this);
}

void QVKitBody::SetPose(const QVKitVec3& inPosition, const QVKitQuat& inRotation)
{
    if (!QVKitIsFinite(inPosition) || !QVKitIsFinite(inRotation))
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Rigid body: a non-finite pose was refused");
        return;
    }
    btRigidBody& body = mpPrivate->mBody;
    const btTransform pose = QVKitMakeTransform(inPosition, inRotation);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    if (mpWorld)
        mpWorld->UpdateBroadphaseBox(*this);
    if (mMotion == QVKitMotion::Fixed)
        mFixedMoved = true;
    else
        Activate();
}

void QVKitBody::GetPose(QVKitVec3& outPosition, QVKitQuat& outRotation) const
{
    const btTransform& pose = mpPrivate->mBody.getWorldTransform();
    outPosition = QVKitFromBt(pose.getOrigin());
    outRotation = QVKitFromBt(pose.getRotation());
}

QVKitVec3 QVKitBody::GetPosition() const { return QVKitFromBt(mpPrivate->mBody.getWorldTransform().getOrigin()); }

void QVKitBody::GetPoseAt(float inTime, QVKitVec3& outPosition, QVKitQuat& outRotation) const
{
    const btRigidBody& body = mpPrivate->mBody;
    if (mMotion == QVKitMotion::Fixed || !mpWorld)
    {
        GetPose(outPosition, outRotation);
        return;
    }
    btTransform pose;
    btTransformUtil::integrateTransform(body.getWorldTransform(), body.getLinearVelocity(), body.getAngularVelocity(),
                                        inTime - mpWorld->GetCurrentTime(), pose);
    outPosition = QVKitFromBt(pose.getOrigin());
    outRotation = QVKitFromBt(pose.getRotation());
}

void QVKitBody::HardKeyframe(const QVKitVec3& inPosition, const QVKitQuat& inRotation, float inInvDeltaTime)
{
    if (mMotion == QVKitMotion::Fixed)
        return;
    if (!QVKitIsFinite(inPosition) || !QVKitIsFinite(inRotation) || !std::isfinite(inInvDeltaTime) || inInvDeltaTime <= 0.0f)
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Rigid body: a non-finite keyframe was refused");
        return;
    }
    btRigidBody& body = mpPrivate->mBody;
    const btTransform target = QVKitMakeTransform(inPosition, inRotation);
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(body.getWorldTransform(), target, 1.0f / inInvDeltaTime, linear, angular);
    body.setLinearVelocity(linear);
    body.setAngularVelocity(angular);
    Activate();
}

QVKitVec3 QVKitBody::GetLinearVelocity() const { return QVKitFromBt(mpPrivate->mBody.getLinearVelocity()); }

void QVKitBody::SetLinearVelocity(const QVKitVec3& inVelocity)
{
    if (!QVKitIsFinite(inVelocity))
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Rigid body: a non-finite velocity was refused");
        return;
    }
    if (mMotion == QVKitMotion::Fixed)
        return;
    mpPrivate->mBody.setLinearVelocity(QVKitToBt(inVelocity));
    Activate();
}

QVKitVec3 QVKitBody::GetAngularVelocity() const { return QVKitFromBt(mpPrivate->mBody.getAngularVelocity()); }

void QVKitBody::SetAngularVelocity(const QVKitVec3& inVelocity)
{
    if (!QVKitIsFinite(inVelocity))
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Rigid body: a non-finite velocity was refused");
        return;
    }
    if (mMotion == QVKitMotion::Fixed)
        return;
    mpPrivate->mBody.setAngularVelocity(QVKitToBt(inVelocity));
    Activate();
}

void QVKitBody::SetFriction(float inFriction) { mpPrivate->mBody.setFriction(inFriction); }
float QVKitBody::GetRestitution() const { return mpPrivate->mBody.getRestitution(); }
void QVKitBody::SetRestitution(float inRestitution) { mpPrivate->mBody.setRestitution(inRestitution); }

void QVKitBody::Activate()
{
    btRigidBody& body = mpPrivate->mBody;
    if (mMotion == QVKitMotion::Fixed || body.isActive())
        return;
    body.activate(true);
}

bool QVKitBody::IsActive() const { return mMotion != QVKitMotion::Fixed && mpPrivate->mBody.isActive(); }

void QVKitBody::ApplyLinearImpulse(const QVKitVec3& inImpulse)
{
    if (mMotion == QVKitMotion::Fixed || mMotion == QVKitMotion::Keyframed || !QVKitIsFinite(inImpulse))
        return;
    mpPrivate->mBody.applyCentralImpulse(QVKitToBt(inImpulse));
    // An awake body keeps its rest timer, so bodies pushed every step (gravity) can sleep.
    Activate();
}

void QVKitBody::ApplyAngularImpulse(const QVKitVec3& inImpulse)
{
    if (mMotion == QVKitMotion::Fixed || mMotion == QVKitMotion::Keyframed || !QVKitIsFinite(inImpulse))
        return;
    mpPrivate->mBody.applyTorqueImpulse(QVKitToBt(inImpulse));
    Activate();
}

void QVKitBody::ApplyForce(float inDeltaTime, const QVKitVec3& inForce)
{
    ApplyLinearImpulse({inForce.x * inDeltaTime, inForce.y * inDeltaTime, inForce.z * inDeltaTime});
}

void QVKitBody::AddContactListener(QVKitContactListener* inListener)
{
    if (inListener && !HasContactListener(inListener))
        mpPrivate->mListeners.push_back(inListener);
}

void QVKitBody::RemoveContactListener(QVKitContactListener* inListener)
{
    std::erase(mpPrivate->mListeners, inListener);
}

bool QVKitBody::HasContactListener(const QVKitContactListener* inListener) const
{
    for (const QVKitContactListener* listener : mpPrivate->mListeners)
        if (listener == inListener)
            return true;
    return false;
}

void QVKitBody::GetAabb(QVKitVec3& outMin, QVKitVec3& outMax) const
{
    QVKitVec3 position;
    QVKitQuat rotation;
    GetPose(position, rotation);
    mpPrivate->mpShape->GetAabb(position, rotation, 0.0f, outMin, outMax);
}
