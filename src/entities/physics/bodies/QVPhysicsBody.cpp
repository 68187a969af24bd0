/*
 * Builds a kit rigid body for a solid object, lists it in a physics world and converts poses and
 * velocities between the kit and the body's frames. Refresh joins the world and then adds gravity,
 * CreateHavok turns the motion type and script table into a description, and CreateRigidBody makes
 * the kit body from it. The kit body or the world may be null at other times, so the velocity and
 * pose methods test for what they need and then do nothing, give zero or false, or fall back to
 * the base class. Angular velocities are reordered on the way out; linear ones are not.
 */
#include "entities/physics/bodies/QVPhysicsBody.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/world/QVInteriorGravityAction.h"
#include "entities/physics/actor/QVPhysicsChairListener.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "entities/physics/world/QVPlanetGravityAction.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitMassProperties.h"
#include "platform/physics/QVKitWorld.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
// Fixed bodies and walkways grip harder than the kit's default.
constexpr float QV_FIXED_FRICTION = 0.2f;
} // namespace

QVPhysicsBody::~QVPhysicsBody()
{
    // A listed body is held by its world's list, so a body that dies is in no world; its kit
    // body leaves whatever kit world it is still in as it goes.
    DestroyKitObject(mpHavokBody);
}

void QVPhysicsBody::SetShape(QVPhysicsShape* inShape)
{
    if (mpShape.Get() != inShape)
        mpShape = inShape;
}

// --- copying ---

void QVPhysicsBody::CopyFrom(const QVPhysicsBody& inOther)
{
    if (&inOther == this)
        return;
    // The kit body is not carried over: the destructor destroys mpHavokBody, so two objects
    // holding the same one would destroy it twice. The copy builds its own later.
    CopyPhysicsObject(inOther);
    mIsHoloscreen = inOther.mIsHoloscreen;
    mpShape = inOther.mpShape;
}

QVSmartReference<QVObject> QVPhysicsBody::Clone() const
{
    QVSmartReference<QVPhysicsBody> copy(new QVPhysicsBody());
    copy->CopyFrom(*this);
    return copy;
}

// --- bounds ---

void QVPhysicsBody::UpdateBounds()
{
    PlaceShapeBounds(mpShape.Get());
    QVObject::UpdateBounds();
}

void QVPhysicsBody::ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const
{
    if (mpShape)
        mpShape->ExpandAABB(inTransform, ioBox);
}

// --- world membership ---

void QVPhysicsBody::Refresh(QVPhysicsWorld* inWorld)
{
    if (!RefreshListed(inWorld))
        return;
    mpWorld->AddBody(this);
    // Comes after AddBody because it gives up unless the kit body is already in this world's kit
    // world.
    AttachGravity();
}

// Adds at most one action. An owner with a gravity planet gets planet gravity, otherwise an
// interior owner gets interior gravity, and with neither the body has no gravity action.
void QVPhysicsBody::AttachGravity()
{
    if (!mpHavokBody || !mpWorld || mpHavokBody->GetWorld() != mpWorld->GetKitWorld() || IsPhysicsVehicle())
        return;
    const QVKitMotion motion = mpHavokBody->GetMotion();
    // Forces do not move fixed or keyframed bodies, so a gravity action would be wasted on them.
    if (motion == QVKitMotion::Fixed || motion == QVKitMotion::Keyframed)
        return;
    const QVPhysicsWorldOwner* owner = mpWorld->GetOwner();
    if (!owner)
        return;
    // The kit world keeps the action and drops it with the body.
    if (const QVPhysicsPlanet* planet = owner->GetGravityPlanet())
        mpWorld->GetKitWorld()->AddAction(new QVPlanetGravityAction(mpHavokBody, this, planet));
    else if (owner->IsInteriorOwner())
        mpWorld->GetKitWorld()->AddAction(new QVInteriorGravityAction(mpHavokBody));
}

// The list to leave is that of mpWorld, the world the body is in, not inWorld, which is only
// handed on to the base class.
void QVPhysicsBody::ReleasePhysics(QVPhysicsWorld* inWorld)
{
    // Listed bodies leave the list whether or not they made a kit body.
    if (mpWorld)
        mpWorld->RemoveBody(this);
    QVPhysicsObject::ReleasePhysics(inWorld);
}

// The flag may be set before or after the kit body exists. If the body is there the listener is
// attached here, otherwise CreateRigidBody does it. The early return keeps a second call from
// attaching it twice.
void QVPhysicsBody::SetIsChair()
{
    if (mIsChair)
        return;
    mIsChair = true;
    if (mpHavokBody)
        mpHavokBody->AddContactListener(&QVPhysicsChairListener::Get());
    QVPhysicsObject::SetIsChair();
}

void QVPhysicsBody::SetCollisionFilter(int32_t inLayer, int32_t inGroup)
{
    if (mpHavokBody)
        mpHavokBody->SetFilterInfo(QVConvertFilterToHavok(inLayer, inGroup));
    QVPhysicsObject::SetCollisionFilter(inLayer, inGroup);
}

// --- the kit body ---

void QVPhysicsBody::CreateHavok()
{
    if (mpHavokBody)
        return;
    if (!mpShape || !mpShape->GetHavokShape())
    {
        QV_REPORT_ERROR("QVPhysicsBody: Cannot find shape data when creating rigid body");
        return;
    }
    QVKitBodyDesc desc;
    // Walkway, debris and shield overwrite mCollisionLayer, so a layer set earlier is lost for
    // them, while the group is kept. This has to happen before the filter is built below.
    switch (mMotionType)
    {
    case QV_MOTION_INDEX_FIXED:
        desc.mMotion = QVKitMotion::Fixed;
        desc.mFriction = QV_FIXED_FRICTION;
        break;
    case QV_MOTION_INDEX_DRIVEN_LOCKED:
    case QV_MOTION_INDEX_ANIMATED:
        desc.mMotion = QVKitMotion::Keyframed;
        break;
    case QV_MOTION_INDEX_ANIMATED_WALKWAY:
        desc.mMotion = QVKitMotion::Keyframed;
        desc.mFriction = QV_FIXED_FRICTION;
        mCollisionLayer = 4;
        break;
    case QV_MOTION_INDEX_DEBRIS:
        desc.mMotion = QVKitMotion::Dynamic;
        desc.mQuality = QVKitQuality::Debris;
        mCollisionLayer = 9;
        break;
    case QV_MOTION_INDEX_SHIELD:
        desc.mMotion = QVKitMotion::Keyframed;
        mCollisionLayer = 10;
        break;
    case QV_MOTION_INDEX_SIMULATED:
    default:
        desc.mMotion = QVKitMotion::Dynamic;
        break;
    }
    // With layer and group both 0 the description keeps its own default filter.
    if (mCollisionLayer != 0 || mCollisionGroup != 0)
        desc.mFilterInfo = QVConvertFilterToHavok(mCollisionLayer, mCollisionGroup);

    // Fixed bodies skip the table as well as the mass, so their friction stays 0.2. A walkway
    // starts at 0.2 too, but a "Friction" of 0.6 in its entity's table replaces it.
    if (desc.mMotion != QVKitMotion::Fixed)
    {
        const QVEntity* entity = GetOwnerEntity();
        const QVScriptVar physics = entity ? entity->GetScript().GetTableValue("Physics") : QVScriptVar();
        if (physics.IsTable())
        {
            // Each lookup passes the current value as its default, so a missing key leaves that
            // property as it was.
            desc.mMass = physics.GetFloat("Mass", desc.mMass);
            desc.mFriction = physics.GetFloat("Friction", desc.mFriction);
            desc.mRestitution = physics.GetFloat("Restitution", desc.mRestitution);
            desc.mLinearDamping = physics.GetFloat("LinearDamping", desc.mLinearDamping);
            desc.mAngularDamping = physics.GetFloat("AngularDamping", desc.mAngularDamping);
            desc.mGravityFactor = physics.GetFloat("GravityFactor", desc.mGravityFactor);
            desc.mTimeFactor = physics.GetFloat("TimeFactor", desc.mTimeFactor);
        }
        QVKitMassProperties mass;
        // Runs after the table is read, because the requested mass is its input. The mass it
        // returns replaces the requested one, and the inertia comes from the shape.
        mpShape->ComputeMassProperties(desc.mMass, mass);
        desc.mMass = mass.mMass;
        desc.mHasInertia = true;
        desc.mInertia = mass.mInertia;
    }
    // The pose is written by the next world-transform update (the pose is marked dirty).
    CreateRigidBody(desc);
}

void QVPhysicsBody::CreateRigidBody(QVKitBodyDesc& ioDesc)
{
    if (mpHavokBody)
        return;
    if (!ioDesc.mpShape && mpShape)
        ioDesc.mpShape = mpShape->GetHavokShape();
    if (!ioDesc.mpShape)
    {
        QV_REPORT_ERROR("QVPhysicsBody: Cannot find shape data when creating rigid body");
        return;
    }
    // The cast matters because this class has two bases. The chair listener casts the user object
    // back to QVPhysicsObject*, so the pointer stored must be of exactly that type.
    ioDesc.mpUserObject = static_cast<QVPhysicsObject*>(this);
    mpHavokBody = QVKitBody::Create(ioDesc);
    if (mpHavokBody && mIsChair)
        mpHavokBody->AddContactListener(&QVPhysicsChairListener::Get());
}

// --- velocities ---

bool QVPhysicsBody::GetPlanetVelocity(bool inAngular, QVVector& outVelocity) const
{
    // Zeroed before the checks, so callers that ignore the result still get a defined velocity.
    outVelocity = QVVector(0.0f, 0.0f, 0.0f);
    if (!mpHavokBody || !mpWorld)
        return false;
    const QVKitVec3 velocity = inAngular ? mpHavokBody->GetAngularVelocity() : mpHavokBody->GetLinearVelocity();
    mpWorld->FromWorldVector(const_cast<QVPhysicsBody*>(this)->GetPlanet(), QVConvertVectorFromHavok(velocity), outVelocity);
    return true;
}

void QVPhysicsBody::GetWorldLinearVelocity(QVVector& outVelocity) const
{
    GetPlanetVelocity(false, outVelocity);
}

void QVPhysicsBody::GetWorldAngularVelocity(QVVector& outVelocity) const
{
    QVVector w;
    // Kit components (1, 2, 3) come out as (3, 1, 2). On failure w is already zero and needs no
    // reordering.
    outVelocity = GetPlanetVelocity(true, w) ? QVVector(w.z, w.x, w.y) : w;
}

void QVPhysicsBody::GetLinearVelocity(QVVector& outVelocity) const
{
    QVVector world;
    // A virtual call, so a derived class that overrides the world velocity changes the local one
    // as well.
    GetWorldLinearVelocity(world);
    outVelocity = mWorldTransform.TransformInverseNormal(world);
}

void QVPhysicsBody::GetAngularVelocity(QVVector& outVelocity) const
{
    QVVector w;
    if (!GetPlanetVelocity(true, w))
    {
        outVelocity = w;
        return;
    }
    // Rotates the vector while it is still in x, y, z order and reorders it afterwards. Starting
    // from GetWorldAngularVelocity would rotate components that have already been swapped.
    const QVVector local = mWorldTransform.TransformInverseNormal(w);
    outVelocity = QVVector(local.z, local.x, local.y);
}

void QVPhysicsBody::SetLinearVelocity(const QVVector& inVelocity)
{
    if (!mpHavokBody || !mpWorld)
        return;
    QVVector world;
    // The reverse of the getter's path: body frame to planet frame by the world transform, then
    // planet frame to the kit world's.
    mpWorld->ToWorldVector(GetPlanet(), mWorldTransform.TransformNormal(inVelocity), world);
    // Woken first, since a sleeping body is not stepped and would not act on its new velocity.
    mpHavokBody->Activate();
    mpHavokBody->SetLinearVelocity(QVConvertVectorToHavok(world));
}

void QVPhysicsBody::SetAngularVelocity(const QVVector& inRate)
{
    if (!mpHavokBody || !mpWorld)
        return;
    QVKitVec3 velocity;
    QVConvertRateToHavokAngularVelocity(inRate, GetWorldLocalTransform(), velocity);
    mpHavokBody->Activate();
    mpHavokBody->SetAngularVelocity(velocity);
}

// --- poses ---

void QVPhysicsBody::SetHavokTransform(const QVTransform& inWorldLocal)
{
    if (!mpHavokBody)
        return;
    QVKitVec3 position;
    QVKitQuat rotation;
    QVConvertTransformToHavokPose(inWorldLocal, position, rotation);
    mpHavokBody->SetPose(position, rotation);
}

bool QVPhysicsBody::TryTeleport(const QVTransform& inWorldLocal)
{
    if (!mpHavokBody)
        return false;
    // Reports success without moving anything: the keyframe below works through velocities, which
    // a fixed body does not follow.
    if (mpHavokBody->GetMotion() == QVKitMotion::Fixed)
        return true;
    const QVPhysicsSystem* system = QVPhysicsSystem::GetCurrent();
    const float stepped = system ? system->mFrameStepTime : 0.0f;
    // Guards the division below. Written as a negated comparison, it also turns away a NaN.
    if (!(stepped > 0.0f))
        return false;
    QVKitVec3 position;
    QVKitQuat rotation;
    QVConvertTransformToHavokPose(inWorldLocal, position, rotation);
    // With 0.02 s stepped the rate is 50, so a target 0.1 units away asks for a speed of 5 units
    // per second.
    mpHavokBody->HardKeyframe(position, rotation, 1.0f / stepped);
    return true;
}

void QVPhysicsBody::GetHavokTransform(QVTransform& outTransform) const
{
    if (!mpHavokBody || !mpWorld)
    {
        QVPhysicsObject::GetHavokTransform(outTransform);
        return;
    }
    QVKitVec3 position;
    QVKitQuat rotation;
    // Sampled at the world's pose time, which need not be the moment of the last step.
    mpHavokBody->GetPoseAt(mpWorld->mPoseTime, position, rotation);
    QVMatrix matrix;
    QVConvertRotationFromHavok(QVKitRotationFromQuat(rotation), matrix);
    outTransform = QVTransform();
    outTransform.SetRotation(matrix);
    outTransform.mTranslation = QVConvertPositionFromHavok(position);
}
