/*
 * Gives the controller's interface in three kinds of method: some forward to QVPhysicsObject, some
 * do nothing, and some return a fixed or stored value. Bounds, refresh, release, script reload,
 * collision filter, teleport and transform reads take the base class's behavior. No method here
 * writes the stored velocities or creates a body.
 */
#include "physics/QVPhysicsActor.h"

#include "physics/QVPhysicsWorld.h"

// Placeholder bodies: the controller's kit body, step, modes and moves are being written. Until
// then the controller is a plain physics object that moves nothing.

QVPhysicsActor::QVPhysicsActor() : mSlideHits(1) {}

QVPhysicsActor::~QVPhysicsActor() = default;

void QVPhysicsActor::UpdateBounds()
{
    QVPhysicsObject::UpdateBounds();
}

void QVPhysicsActor::Refresh(QVPhysicsWorld* inWorld)
{
    QVPhysicsObject::Refresh(inWorld);
}

void QVPhysicsActor::ReleasePhysics(QVPhysicsWorld* inWorld)
{
    QVPhysicsObject::ReleasePhysics(inWorld);
}

void QVPhysicsActor::OnScriptsReloaded()
{
    QVPhysicsObject::OnScriptsReloaded();
}

void QVPhysicsActor::SetCollisionFilter(int32_t inLayer, int32_t inGroup)
{
    QVPhysicsObject::SetCollisionFilter(inLayer, inGroup);
}

// The box is left exactly as the caller passed it, so it must already hold a valid value.
void QVPhysicsActor::ExpandAABB(const QVTransform&, QVAABB&) const {}

void QVPhysicsActor::PrePhysicsStep()
{
    // The hook without a parameter supplies the fixed step length and hands over to the timed
    // overload, so both entry points end in the same body.
    PrePhysicsStep(QV_PHYSICS_STEP);
}

void QVPhysicsActor::CreateHavok() {}

QVKitBody* QVPhysicsActor::GetKitBody() const
{
    // Callers have to test for null before they use the body.
    return nullptr;
}

void QVPhysicsActor::GetLinearVelocity(QVVector& outVelocity) const
{
    // The answer comes from the member and not from a kit body, so it can be given although
    // GetKitBody returns null. SetLinearVelocity does not touch the member, so a value passed
    // there is not read back here; the angular pair behaves the same way.
    outVelocity = mLinearVelocity;
}

void QVPhysicsActor::GetAngularVelocity(QVVector& outVelocity) const
{
    outVelocity = mAngularVelocity;
}

void QVPhysicsActor::SetLinearVelocity(const QVVector&) {}

void QVPhysicsActor::SetAngularVelocity(const QVVector&) {}

void QVPhysicsActor::SyncFromHavok()
{
    QVPhysicsObject::SyncFromHavok();
}

void QVPhysicsActor::SetHavokTransform(const QVTransform&) {}

bool QVPhysicsActor::TryTeleport(const QVTransform& inWorldLocal)
{
    return QVPhysicsObject::TryTeleport(inWorldLocal);
}

void QVPhysicsActor::GetHavokTransform(QVTransform& outTransform) const
{
    // This reads through the base class, while SetHavokTransform ignores its argument, so a
    // transform passed there does not show up here.
    QVPhysicsObject::GetHavokTransform(outTransform);
}

void QVPhysicsActor::OnContactPoint(QVKitContactEvent&) {}

void QVPhysicsActor::BuildShapes() {}

void QVPhysicsActor::SetUpDirection(const QVVector&) {}

void QVPhysicsActor::SetPushAcceleration(const QVVector&) {}

void QVPhysicsActor::PrePhysicsStep(float) {}

void QVPhysicsActor::IntegrateVelocity(float) {}

QVVector QVPhysicsActor::GetAxisLocks() const
{
    return QVVector(0.0f, 0.0f, 0.0f);
}

QVVector QVPhysicsActor::GetLockedAxes() const
{
    return QVVector(0.0f, 0.0f, 0.0f);
}

void QVPhysicsActor::ReadCharacterPhysics(bool) {}

bool QVPhysicsActor::IsInAir() const
{
    // The answer is the same in every mode and stance.
    return false;
}

void QVPhysicsActor::SetStance(const Stance&) {}

void QVPhysicsActor::ApplyStanceShape() {}

void QVPhysicsActor::SetMode(int32_t) {}

void QVPhysicsActor::UpdateMotionType() {}

QVPhysicsActor::StepStats QVPhysicsActor::ComputeStats()
{
    // A fresh StepStats is returned on each call, so nothing carries over from one step to the
    // next.
    return StepStats();
}

void QVPhysicsActor::UpdateMode(float, bool, const QVKitSurfaceInfo&) {}

// The surface info is an in-out reference that stays unwritten, so the caller sees whatever it put
// there itself.
void QVPhysicsActor::ApplyMovement(float, const StepStats&, QVEntity&, QVKitSurfaceInfo&) {}

void QVPhysicsActor::ApplyRotation(float) {}

void QVPhysicsActor::RefreshAbilities() {}

void QVPhysicsActor::ResolveJumpLevel(QVEntity&) {}

void QVPhysicsActor::TryStartSlide() {}

void QVPhysicsActor::EndSlide() {}

void QVPhysicsActor::SlideAttackHit(QVEntity*, const QVPreciseVector&) {}

void QVPhysicsActor::GroundPoundLand() {}

QVVector QVPhysicsActor::DampBeamVelocity(const QVVector&, float) const
{
    // The result is zero whatever velocity comes in, not the input passed through: a caller that
    // assigns it to a velocity stops that motion.
    return QVVector(0.0f, 0.0f, 0.0f);
}

void QVPhysicsActor::SitInChair(QVEntity*) {}

void QVPhysicsActor::LeaveChair() {}

QVVector QVPhysicsActor::GetChairApproachVelocity()
{
    // Zero here means no approach motion.
    return QVVector(0.0f, 0.0f, 0.0f);
}

QVVector QVPhysicsActor::GetSeatVelocity(const QVVector&)
{
    return QVVector(0.0f, 0.0f, 0.0f);
}

void QVPhysicsActor::UpdateSeatLock() {}
