/*
 * Wraps a Bullet rigid body, held in mpPrivate, and keeps beside it the settings Bullet would lose
 * or does not have, such as the true mass of a fixed body. Create copies the description into
 * these fields and ends in ApplyMotion, which derives Bullet's flags, mass and activation state
 * from them; SetMotion uses the same path between leaving and rejoining the world. Changes to
 * shape, motion, filter or lifetime that arrive while the world is locked are queued as a lambda
 * that repeats the call. Most setters of movement check their input, write to Bullet and then call
 * Activate.
 */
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
    // Only the size of the bounds counts, not where they lie: low (1, 0, 0) and high (3, 1, 1)
    // give the extents (2, 1, 1).
    btVector3 low, high;
    inShape.getAabb(btTransform::getIdentity(), low, high);
    return QVKitBoxInertia(high - low, inMass);
}

// Velocities are set on moving bodies only; non-finite ones are refused with a warning.
bool AcceptsVelocity(QVKitMotion inMotion, const QVKitVec3& inVelocity)
{
    // Checked before the motion, so bad input is reported for a fixed body too; a finite velocity
    // on a fixed body is dropped without a warning.
    if (!QVKitIsFinite(inVelocity))
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Rigid body: a non-finite velocity was refused");
        return false;
    }
    return inMotion != QVKitMotion::Fixed;
}

// Impulses move dynamic bodies only (keyframed ones follow their velocities); non-finite ones
// are dropped.
bool AcceptsImpulse(QVKitMotion inMotion, const QVKitVec3& inImpulse)
{
    return inMotion != QVKitMotion::Fixed && inMotion != QVKitMotion::Keyframed && QVKitIsFinite(inImpulse);
}
} // namespace

QVKitBody::QVKitBody() : QVKitCollidable(QVKitCollidableKind::Body) {}

QVKitBody::~QVKitBody()
{
    // Frees the Bullet body with it, so the body must have left its world by now; Destroy sees to
    // that order.
    delete mpPrivate;
}

QVKitBody* QVKitBody::Create(const QVKitBodyDesc& inDesc)
{
    QVKitInstallAllocator();
    if (!inDesc.mpShape)
    {
        QVKitSystem::Warn(QV_KIT_WARN_BODY_WITHOUT_SHAPE, "Rigid body: no shape given; no body made");
        return nullptr;
    }
    if (!QVKitAcceptPose(inDesc.mPosition, inDesc.mRotation, "Rigid body: the pose is not finite; no body made"))
        return nullptr;
    btCollisionShape* shape = inDesc.mpShape->GetPrivate()->GetBodyShape(QVKitIsMoving(inDesc.mMotion));
    // Built with zero mass and no motion state; ApplyMotion sets the real mass below, and poses
    // are read from the Bullet body itself.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
    info.m_startWorldTransform = QVKitMakeTransform(inDesc.mPosition, inDesc.mRotation);
    info.m_friction = inDesc.mFriction;
    // Rolling friction scales with friction: a multiplier of 0.1 and a friction of 0.5 give 0.05.
    info.m_rollingFriction = inDesc.mRollingFrictionMultiplier * inDesc.mFriction;
    info.m_restitution = inDesc.mRestitution;
    info.m_linearDamping = inDesc.mLinearDamping;
    info.m_angularDamping = inDesc.mAngularDamping;

    QVKitBody* body = new QVKitBody;
    body->mpPrivate = new Private(info);
    body->HoldShape(inDesc.mpShape);
    // Stored as the base type because a void pointer must be read back as the type it was stored
    // as, and phantoms are collidables too.
    body->mpPrivate->mBody.setUserPointer(static_cast<QVKitCollidable*>(body));
    body->mpUserObject = inDesc.mpUserObject;
    body->mFilterInfo = inDesc.mFilterInfo;
    body->mMotion = inDesc.mMotion;
    body->mQuality = inDesc.mQuality;
    body->mMass = inDesc.mMass;
    // A given inertia that is not finite counts as not given, so the shape's is used instead.
    body->mHasInertia = inDesc.mHasInertia && QVKitIsFinite(inDesc.mInertia);
    body->mInertia = inDesc.mInertia;
    body->mMaxLinearVelocity = inDesc.mMaxLinearVelocity;
    body->mMaxAngularVelocity = inDesc.mMaxAngularVelocity;
    body->mTimeFactor = inDesc.mTimeFactor;
    body->mGravityFactor = inDesc.mGravityFactor;
    // Comes last because it reads the shape, motion, mass and inertia set above.
    body->ApplyMotion();
    return body;
}

void QVKitBody::ApplyMotion()
{
    btRigidBody& body = mpPrivate->mBody;
    // The flags that depend on motion and shape are cleared first, so nothing of the previous
    // motion remains when the cases below add their own.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    body.setCollisionShape(GetShape()->GetPrivate()->GetBodyShape(QVKitIsMoving(mMotion)));
    // Contacts against a welded mesh are smoothed as they are made.
    if (GetShape()->GetPrivate()->mTriangleInfo)
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    switch (mMotion)
    {
    // Zero mass goes to Bullet only; mMass keeps its value for a later change back to a dynamic
    // motion. The velocities are cleared so that speed from an earlier motion does not linger.
    case QVKitMotion::Fixed:
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        body.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.forceActivationState(ISLAND_SLEEPING);
        break;
    // Zero mass keeps contacts from pushing the body, while its velocities are left as they are
    // because they are what moves it.
    case QVKitMotion::Keyframed:
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
        break;
    case QVKitMotion::Dynamic:
    case QVKitMotion::Character:
        body.setCollisionFlags(flags);
        // A character's turn is set, not integrated, and its inertia is made huge so that
        // contacts cannot turn it: Bullet's implicit gyroscopic step would overflow on it (its
        // Jacobian's determinant is the cube of the inertia) and turn the body's state into NaN.
        body.setFlags((body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) |
                      (mMotion == QVKitMotion::Character ? 0 : BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY));
        ApplyMassProperties();
        // Forced, because Bullet's setActivationState does not leave DISABLE_DEACTIVATION; a
        // keyframed body turned dynamic could otherwise never sleep.
        body.forceActivationState(mMotion == QVKitMotion::Character ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        break;
    }
}

void QVKitBody::ApplyMassProperties()
{
    btRigidBody& body = mpPrivate->mBody;
    // A given inertia wins over the shape's. The computed one reads Bullet's current shape, so a
    // new shape must be set before this runs.
    body.setMassProps(mMass, mHasInertia ? QVKitToBt(mInertia) : ComputeInertia(*body.getCollisionShape(), mMass));
    // setMassProps changes only the local inverse inertia; this brings the world-space tensor in
    // line with the current rotation.
    body.updateInertiaTensor();
}

void QVKitBody::SetShape(QVKitShape* inShape)
{
    if (!inShape)
    {
        QVKitSystem::Warn(QV_KIT_WARN_BAD_SHAPE, "Rigid body: no shape given; the body keeps its shape");
        return;
    }
    // Spelled out instead of using PostponeWhileLocked because the queued call needs its own
    // reference to the shape, taken here and released after it has run.
    if (mpWorld && mpWorld->IsLocked())
    {
        // The shape stays alive until the change runs.
        inShape->AddRef();
        mpWorld->Postpone([this, inShape] {
            SetShape(inShape);
            inShape->Release();
        });
        return;
    }
    ReplaceShape(inShape);
    btRigidBody& body = mpPrivate->mBody;
    body.setCollisionShape(inShape->GetPrivate()->GetBodyShape(QVKitIsMoving(mMotion)));
    // The callback flag must follow the new shape: set when it has triangle info, cleared when a
    // plain shape replaces a welded mesh.
    const int flags = body.getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    body.setCollisionFlags(inShape->GetPrivate()->mTriangleInfo ? flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK : flags);
    if (QVKitIsMoving(mMotion))
        ApplyMassProperties();
    if (!mpWorld)
        return;
    // A threshold above zero means continuous collision is set up for this body, and its radius
    // was derived from the old shape.
    if (body.getCcdMotionThreshold() > 0.0f)
        QVKitSetContinuousRadius(body);
    // A new proxy: the old pairs and their contact points go, the new shape's are found anew.
    mpWorld->RefreshFilter(*this);
    Activate();
}

void QVKitBody::SetMass(float inMass)
{
    // NaN would pass a plain comparison with zero, so finiteness is tested as well.
    if (!std::isfinite(inMass) || inMass <= 0.0f)
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Rigid body: a mass that is not positive was refused");
        return;
    }
    // When the body does not count as moving, the value waits in mMass until ApplyMassProperties
    // next runs, for example when SetMotion makes the body dynamic.
    mMass = inMass;
    if (QVKitIsMoving(mMotion))
        ApplyMassProperties();
}

void QVKitBody::SetInertiaDiagonal(const QVKitVec3& inInertia)
{
    // Zero is allowed for an axis: Bullet then uses a zero inverse inertia, and torques do not
    // turn the body about it.
    if (!QVKitIsFinite(inInertia) || inInertia.x < 0.0f || inInertia.y < 0.0f || inInertia.z < 0.0f)
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Rigid body: an inertia that is negative or not finite was refused");
        return;
    }
    mHasInertia = true;
    mInertia = inInertia;
    if (QVKitIsMoving(mMotion))
        ApplyMassProperties();
}

QVKitVec3 QVKitBody::GetInertiaDiagonal() const
{
    // Worked out from mMass and the current shape rather than read from Bullet, whose mass is zero
    // while the body is fixed or keyframed.
    return mHasInertia ? mInertia : QVKitFromBt(ComputeInertia(*mpPrivate->mBody.getCollisionShape(), mMass));
}

void QVKitBody::Destroy()
{
    // True means the destruction was queued; the lambda comes back here once it may run.
    if (PostponeDestroy([this] { Destroy(); }))
        return;
    // The world must let go first, since deleting the body also frees the Bullet object the world
    // refers to.
    if (mpWorld)
        mpWorld->RemoveBody(this);
    delete this;
}

void QVKitBody::SetMotion(QVKitMotion inMotion, bool inActivate)
{
    if (mpWorld && mpWorld->PostponeWhileLocked([this, inMotion, inActivate] { SetMotion(inMotion, inActivate); }))
        return;
    if (inMotion == mMotion)
    {
        if (inActivate)
            Activate();
        return;
    }
    // Held in a local so that the re-add below does not depend on what RemoveBody does to mpWorld.
    QVKitWorld* world = mpWorld;
    // Bullet sorts a body into its static or non-static handling when it is added, so the flags
    // are changed while the body is out of the world.
    if (world)
        world->RemoveBody(this);
    mMotion = inMotion;
    ApplyMotion();
    if (world)
        world->AddBody(this);
}

void QVKitBody::SetFilterInfo(uint32_t inFilterInfo)
{
    if (mpWorld && mpWorld->PostponeWhileLocked([this, inFilterInfo] { SetFilterInfo(inFilterInfo); }))
        return;
    // The new value is stored before the refresh, which works from the body; in no world, storing
    // it is enough.
    mFilterInfo = inFilterInfo;
    if (mpWorld)
        mpWorld->RefreshFilter(*this);
}

void QVKitBody::SetPose(const QVKitVec3& inPosition, const QVKitQuat& inRotation)
{
    if (!Place(inPosition, inRotation, "Rigid body: a non-finite pose was refused"))
        return;
    // A fixed body cannot be woken, so its move is recorded in a flag instead.
    if (mMotion == QVKitMotion::Fixed)
        mFixedMoved = true;
    else
        Activate();
}

QVKitVec3 QVKitBody::GetPosition() const { return QVKitFromBt(mpPrivate->mBody.getWorldTransform().getOrigin()); }

void QVKitBody::GetPoseAt(float inTime, QVKitVec3& outPosition, QVKitQuat& outRotation) const
{
    const btRigidBody& body = mpPrivate->mBody;
    // Without a world there is no current time to measure inTime against, and a fixed body has no
    // velocity to carry it on.
    if (mMotion == QVKitMotion::Fixed || !mpWorld)
    {
        GetPose(outPosition, outRotation);
        return;
    }
    btTransform pose;
    // With the world at 2.0, inTime 2.01 and a speed of 3 along x, the position lies 0.03 further
    // along x; an earlier inTime carries the pose backwards.
    btTransformUtil::integrateTransform(body.getWorldTransform(), body.getLinearVelocity(), body.getAngularVelocity(),
                                        inTime - mpWorld->GetCurrentTime(), pose);
    QVKitFromBt(pose, outPosition, outRotation);
}

void QVKitBody::HardKeyframe(const QVKitVec3& inPosition, const QVKitQuat& inRotation, float inInvDeltaTime)
{
    if (mMotion == QVKitMotion::Fixed)
        return;
    // The rate must be above zero because its inverse is the time step below.
    if (!QVKitIsFinite(inPosition) || !QVKitIsFinite(inRotation) || !std::isfinite(inInvDeltaTime) || inInvDeltaTime <= 0.0f)
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Rigid body: a non-finite keyframe was refused");
        return;
    }
    btRigidBody& body = mpPrivate->mBody;
    const btTransform target = QVKitMakeTransform(inPosition, inRotation);
    btVector3 linear, angular;
    // A gap of 0.5 at a rate of 60 gives a linear velocity of 30, which covers the gap in one step
    // of 1/60.
    btTransformUtil::calculateVelocity(body.getWorldTransform(), target, 1.0f / inInvDeltaTime, linear, angular);
    body.setLinearVelocity(linear);
    body.setAngularVelocity(angular);
    Activate();
}

QVKitVec3 QVKitBody::GetLinearVelocity() const { return QVKitFromBt(mpPrivate->mBody.getLinearVelocity()); }

void QVKitBody::SetLinearVelocity(const QVKitVec3& inVelocity)
{
    if (!AcceptsVelocity(mMotion, inVelocity))
        return;
    mpPrivate->mBody.setLinearVelocity(QVKitToBt(inVelocity));
    Activate();
}

QVKitVec3 QVKitBody::GetAngularVelocity() const { return QVKitFromBt(mpPrivate->mBody.getAngularVelocity()); }

void QVKitBody::SetAngularVelocity(const QVKitVec3& inVelocity)
{
    if (!AcceptsVelocity(mMotion, inVelocity))
        return;
    mpPrivate->mBody.setAngularVelocity(QVKitToBt(inVelocity));
    Activate();
}

// Friction and restitution are kept in the Bullet body alone, and changing them does not wake it.
void QVKitBody::SetFriction(float inFriction) { mpPrivate->mBody.setFriction(inFriction); }
float QVKitBody::GetRestitution() const { return mpPrivate->mBody.getRestitution(); }
void QVKitBody::SetRestitution(float inRestitution) { mpPrivate->mBody.setRestitution(inRestitution); }

void QVKitBody::Activate()
{
    btRigidBody& body = mpPrivate->mBody;
    // activate(true) skips Bullet's own check for static bodies and zeroes the rest timer, so
    // fixed and already awake bodies must return here.
    if (mMotion == QVKitMotion::Fixed || body.isActive())
        return;
    body.activate(true);
}

bool QVKitBody::IsActive() const { return mMotion != QVKitMotion::Fixed && mpPrivate->mBody.isActive(); }

void QVKitBody::ApplyLinearImpulse(const QVKitVec3& inImpulse)
{
    if (!AcceptsImpulse(mMotion, inImpulse))
        return;
    mpPrivate->mBody.applyCentralImpulse(QVKitToBt(inImpulse));
    // An awake body keeps its rest timer, so bodies pushed every step (gravity) can sleep.
    Activate();
}

void QVKitBody::ApplyAngularImpulse(const QVKitVec3& inImpulse)
{
    if (!AcceptsImpulse(mMotion, inImpulse))
        return;
    mpPrivate->mBody.applyTorqueImpulse(QVKitToBt(inImpulse));
    Activate();
}

void QVKitBody::ApplyForce(float inDeltaTime, const QVKitVec3& inForce)
{
    // A force of 100 over 0.02 becomes an impulse of 2. A time or force that is not finite gives a
    // product that is not finite, which ApplyLinearImpulse drops.
    ApplyLinearImpulse({inForce.x * inDeltaTime, inForce.y * inDeltaTime, inForce.z * inDeltaTime});
}

void QVKitBody::AddContactListener(QVKitContactListener* inListener)
{
    // Duplicates are kept out so that a listener is not called twice for one contact point.
    if (inListener && !HasContactListener(inListener))
        mpPrivate->mListeners.push_back(inListener);
}

void QVKitBody::RemoveContactListener(QVKitContactListener* inListener)
{
    // Erasing keeps the order of the remaining listeners, which is their calling order.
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
    // Computed afresh from the shape and the current pose, not read from the broadphase, whose box
    // may be larger.
    GetShape()->GetAabb(position, rotation, 0.0f, outMin, outMax);
}
