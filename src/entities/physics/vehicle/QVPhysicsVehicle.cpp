/*
 * Keeps a vehicle's kit body in step with three flags, crashed, resting and linear-locked, and
 * turns velocities, forces and impulses given in vehicle axes into kit calls. CreateHavok builds
 * the body from the shape and the owner's settings, then applies the flags, so those set before
 * the body existed still count. Later, SetCrashed, SetLockLinearMovement and PrePhysicsStep change
 * one flag and call UpdateMotion, which weighs all three. Contacts travel the other way:
 * OnContactPoint converts them out of the kit's frame and hands them to the nearest actor at or
 * above this node.
 */
#include "entities/physics/vehicle/QVPhysicsVehicle.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitMassProperties.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVAABB.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
constexpr int32_t QV_VEHICLE_LAYER = 2;
constexpr int32_t QV_CRASHED_VEHICLE_LAYER = 3;
constexpr float QV_VEHICLE_MASS = 1000.0f;

QVKitVec3 Cross(const QVKitVec3& a, const QVKitVec3& b)
{
    return QVKitVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Weight 1 takes the new vector, 0 keeps the current one: 10 toward 20 at 0.25 gives 12.5. The
// weight is not clamped, so a value outside 0 to 1 overshoots.
QVKitVec3 Blend(const QVKitVec3& inCurrent, const QVKitVec3& inNew, float inWeight)
{
    const float keep = 1.0f - inWeight;
    return QVKitVec3{keep * inCurrent.x + inWeight * inNew.x, keep * inCurrent.y + inWeight * inNew.y,
                     keep * inCurrent.z + inWeight * inNew.z};
}
} // namespace

QVPhysicsVehicle::~QVPhysicsVehicle() = default;

QVScriptVar QVPhysicsVehicle::GetVehicleSettings() const
{
    const QVEntity* entity = GetOwnerEntity();
    return entity ? entity->GetScript().GetTableValue("VehiclePhysics") : QVScriptVar();
}

void QVPhysicsVehicle::UpdateBounds()
{
    // Empty until CreateHavok has stored the shape's bounds; till then mBounds is left as it is.
    if (!mShapeBounds.IsEmpty())
        mBounds = mShapeBounds.Transform(mWorldTransform);
    QVObject::UpdateBounds();
}

void QVPhysicsVehicle::Refresh(QVPhysicsWorld* inWorld)
{
    if (!mpWorld)
        UpdateMotion();
    QVPhysicsBody::Refresh(inWorld);
}

void QVPhysicsVehicle::PrePhysicsStep()
{
    const QVEntity* entity = GetOwnerEntity();
    QVVehicleActor* vehicle = entity ? const_cast<QVEntity*>(entity)->AsVehicleActor() : nullptr;
    const bool resting = vehicle && vehicle->IsRestingOnTerrain();
    // The motion is switched only on the step where the answer changes, while the pose below is
    // renewed on every resting step. An owner that is no vehicle actor counts as not resting.
    if (resting != mResting)
    {
        mResting = resting;
        UpdateMotion();
    }
    if (mResting)
        UpdateWorldTransform();
}

void QVPhysicsVehicle::ApplyFilter()
{
    SetCollisionFilter(mCrashed ? QV_CRASHED_VEHICLE_LAYER : QV_VEHICLE_LAYER, 0);
}

void QVPhysicsVehicle::SetCrashed(bool inCrashed)
{
    if (!mpWorld)
    {
        mCrashed = inCrashed;
        return;
    }
    QVKitBody* body = GetKitBody();
    if (!body)
    {
        QVReportError("..\\QVPhysicsVehicle", 311, QVString("QVPhysicsVehicle::SetCrashed() - null hk body"));
        mCrashed = inCrashed;
        return;
    }
    // Repeating the current state must not touch the motion or the filter again.
    if (inCrashed == mCrashed)
        return;
    mCrashed = inCrashed;
    UpdateMotion();
    ApplyFilter();
}

void QVPhysicsVehicle::SetLockLinearMovement(bool inLocked)
{
    if (inLocked == mLinearLocked)
        return;
    mLinearLocked = inLocked;
    UpdateMotion();
}

void QVPhysicsVehicle::UpdateMotion()
{
    QVKitBody* body = GetKitBody();
    // Without a kit body mMotionType stays unchanged as well; the flags hold the state until
    // CreateHavok calls this again.
    if (!body)
        return;
    QVKitMotion motion = QVKitMotion::Dynamic;
    // Crash and rest win over the lock. A locked vehicle that comes to rest turns ANIMATED; when
    // it leaves rest it is SIMULATED again, but still keyframed until unlocked.
    if (mCrashed || mResting)
    {
        mMotionType = QV_MOTION_INDEX_ANIMATED;
        motion = QVKitMotion::Keyframed;
    }
    else
    {
        mMotionType = QV_MOTION_INDEX_SIMULATED;
        if (mLinearLocked)
            motion = QVKitMotion::Keyframed;
    }
    // The kit activates the body and re-filters it on a change of motion.
    body->SetMotion(motion);
}

void QVPhysicsVehicle::CreateHavok()
{
    QVEntity* entity = GetOwnerEntity();
    // An existing body ends the call, so the contact listener is not added a second time.
    if (!mpWorld || !entity || GetKitBody())
        return;
    QVPhysicsShape* shape = GetShape();
    if (!shape || !shape->GetHavokShape())
    {
        QV_REPORT_ERROR(QVString("QVPhysicsVehicle::CreateHavok cannot find shape data for ") + entity->GetName());
        return;
    }
    mShapeBounds = shape->GetBounds();

    const QVScriptVar settings = GetVehicleSettings();
    QVKitBodyDesc desc;
    desc.mMotion = QVKitMotion::Dynamic;
    desc.mQuality = QVKitQuality::Critical;
    desc.mMass = QV_VEHICLE_MASS;
    if (settings.IsTable())
    {
        desc.mMass = settings.GetFloat("Mass", QV_VEHICLE_MASS);
        // Damping and rolling friction are set when the body is made; the kit body keeps them.
        desc.mRollingFrictionMultiplier = settings.GetFloat("RollingFriction", 0.0f);
        desc.mLinearDamping = settings.GetFloat("LinearDamping", 0.0f);
        desc.mAngularDamping = settings.GetFloat("AngularDamping", 0.05f);
    }
    QVKitMassProperties mass;
    // The shape works out the inertia for the wanted mass. Mass and inertia are then both taken
    // from that result, so they belong to each other.
    shape->ComputeMassProperties(desc.mMass, mass);
    desc.mMass = mass.mMass;
    desc.mHasInertia = true;
    desc.mInertia = mass.mInertia;
    // The body starts on the uncrashed layer even if mCrashed is set; ApplyFilter at the end moves
    // it to layer 3.
    desc.mFilterInfo = QVConvertFilterToHavok(QV_VEHICLE_LAYER, 0);
    CreateRigidBody(desc);
    QVKitBody* body = GetKitBody();
    if (!body)
        return;
    body->AddContactListener(this);
    body->SetQuality(QVKitQuality::Critical);
    // Runs before UpdateMotion because it writes the mass only to a dynamic body, and UpdateMotion
    // may leave the body keyframed.
    ApplyVehicleSettings();
    UpdateMotion();
    ApplyFilter();
}

void QVPhysicsVehicle::ApplyVehicleSettings()
{
    QVKitBody* body = GetKitBody();
    if (!body)
        return;
    const QVScriptVar settings = GetVehicleSettings();
    auto read = [&](const char* inKey, float inDefault) {
        return settings.IsTable() ? settings.GetFloat(inKey, inDefault) : inDefault;
    };
    // A call made while the body is keyframed updates the other values and leaves the mass alone.
    if (body->GetMotion() == QVKitMotion::Dynamic)
        body->SetMass(read("Mass", QV_VEHICLE_MASS));
    body->SetFriction(read("Friction", 0.5f));
    body->SetMaxLinearVelocity(read("MaxLinearSpeed", 200.0f));
    body->SetMaxAngularVelocity(read("MaxAngularSpeed", 200.0f));
    body->SetRestitution(read("Restitution", 0.4f));
}

// --- velocities and forces ---

void QVPhysicsVehicle::SetLinearVelocity(const QVVector& inVelocity)
{
    QVKitBody* body = GetKitBody();
    if (!body || !mpWorld)
        return;
    QVVector world;
    // Two turns: TransformNormal takes the vector from vehicle to planet axes, ToWorldVector from
    // there to the world's. The kit's current velocity is in world axes, so the blend has to come
    // last.
    mpWorld->ToWorldVector(GetPlanet(), mWorldTransform.TransformNormal(inVelocity), world);
    const QVKitVec3 blended = Blend(body->GetLinearVelocity(), QVConvertVectorToHavok(world), mVelocityBlend);
    body->Activate();
    body->SetLinearVelocity(blended);
}

void QVPhysicsVehicle::SetLocalLinearVelocity(const QVVector& inVelocity)
{
    // The qualified call goes straight to the base; an unqualified one would land in the blending
    // override above.
    QVPhysicsBody::SetLinearVelocity(inVelocity);
}

void QVPhysicsVehicle::SetAngularVelocityBlended(const QVVector& inRate, float inWeight)
{
    QVKitBody* body = GetKitBody();
    if (!body || !mpWorld)
        return;
    QVKitVec3 target;
    // The rate becomes a kit angular velocity first, so that both sides of the blend are in the
    // same axes and units.
    QVConvertRateToHavokAngularVelocity(inRate, GetWorldLocalTransform(), target);
    body->SetAngularVelocity(Blend(body->GetAngularVelocity(), target, inWeight));
    body->Activate();
}

void QVPhysicsVehicle::ScaleAngularVelocity(float inFactor)
{
    QVKitBody* body = GetKitBody();
    if (!body)
        return;
    // Factor 0 stops the spin and 0.5 halves it; the axis stays the same, so no frame conversion
    // and no world are needed.
    const QVKitVec3 w = body->GetAngularVelocity();
    body->SetAngularVelocity(QVKitVec3{w.x * inFactor, w.y * inFactor, w.z * inFactor});
    body->Activate();
}

void QVPhysicsVehicle::ApplyLocalAcceleration(const QVVector& inAcceleration, float inDeltaTime)
{
    QVKitBody* body = GetKitBody();
    if (!body || !mpWorld)
        return;
    QVVector world;
    mpWorld->ToWorldVector(GetPlanet(), mWorldTransform.TransformNormal(inAcceleration), world);
    body->Activate();
    // Multiplying by the mass makes the effect independent of it: mass 1000 and acceleration 2
    // give a force of 2000, which over 0.5 s adds 1 to a dynamic body's speed.
    body->ApplyForce(inDeltaTime, QVConvertVectorToHavok(world.Times(body->GetMass())));
}

void QVPhysicsVehicle::ApplyLocalImpulse(const QVVector& inImpulse, const QVVector& inPoint)
{
    QVKitBody* body = GetKitBody();
    if (!body || !mpWorld)
        return;
    // The point is a position and takes the full transform; the impulse below is a direction and
    // must not pick up the translation.
    const QVVector pointInPlanet = mWorldTransform.Transform(inPoint);
    QVPreciseVector point;
    mpWorld->ToWorldLocalPosition(GetPlanet(), QVPreciseVector(pointInPlanet.x, pointInPlanet.y, pointInPlanet.z), point);
    QVVector impulse;
    mpWorld->ToWorldVector(GetPlanet(), mWorldTransform.TransformNormal(inImpulse), impulse);
    const QVKitVec3 j = QVConvertVectorToHavok(impulse);
    // The kit takes linear and angular impulses apart: an impulse at a point is both, the
    // angular one about the body's origin.
    const QVKitVec3 origin = body->GetPosition();
    // Lever from the body's origin to the point. An arm of (0, 2, 0) with an impulse of (0, 0, 10)
    // gives an angular impulse of (20, 0, 0); an impulse in line with the arm gives none.
    const QVKitVec3 arm{static_cast<float>(point.x) - origin.x, static_cast<float>(point.y) - origin.y,
                        static_cast<float>(point.z) - origin.z};
    body->Activate();
    body->ApplyLinearImpulse(j);
    body->ApplyAngularImpulse(Cross(arm, j));
}

bool QVPhysicsVehicle::GetLocalAABB(QVVector& outMin, QVVector& outMax) const
{
    const QVPhysicsShape* shape = GetShape();
    if (!GetKitBody() || !mpWorld || !shape)
        return false;
    QVAABB box;
    shape->ExpandAABB(QVTransform(), box);
    if (box.IsEmpty())
        return false;
    outMin = box.GetMin();
    outMax = box.GetMax();
    return true;
}

// --- contacts ---

void QVPhysicsVehicle::OnContactPoint(QVKitContactEvent& ioEvent)
{
    QVKitBody* body = GetKitBody();
    if (!body || !mpWorld)
        return;
    const int32_t self = ioEvent.mpCollidables[0] == body ? 0 : 1;
    const QVKitCollidable* other = ioEvent.mpCollidables[1 - self];

    // The event's normal points from its second collidable toward its first: turned so that it
    // always pushes the vehicle away from the other body.
    QVKitVec3 normal = ioEvent.mNormal;
    // With the vehicle second and the ground first, the event's normal is (0, 0, -1); flipped, it
    // is (0, 0, 1) and pushes the vehicle up.
    if (self == 1)
        normal = QVKitVec3{-normal.x, -normal.y, -normal.z};

    QVContactPoint contact;
    mpWorld->FromWorldLocalPosition(GetPlanet(), QVConvertPositionFromHavok(ioEvent.mPosition), contact.mPosition);
    mpWorld->FromWorldVector(GetPlanet(), QVConvertVectorFromHavok(normal), contact.mNormal);
    contact.mDistance = ioEvent.mDistance;

    QVEntity* owner = GetOwnerEntity();
    QVActor* actor = nullptr;
    // The search starts at this node and climbs the parents; with no actor on the way the contact
    // is dropped.
    for (QVObject* node = this; node && !actor; node = node->GetParent())
        actor = node->AsActor();
    if (!actor)
        return;

    QVEntity* otherEntity = QVGetEntityFromCollidable(other);
    // Terrain may have no entity of its own. The actor's current planet then stands in, or failing
    // that the owner's planet; if neither exists, the actor is told of a collision with a null
    // entity.
    if (!otherEntity && other)
    {
        const auto* object = static_cast<const QVPhysicsObject*>(other->GetUserObject());
        if (object && object->IsPhysicsTerrain())
        {
            otherEntity = actor->GetCurrentPlanet();
            if (!otherEntity && owner)
                otherEntity = owner->GetPlanet();
        }
    }
    actor->OnCollision(otherEntity, contact, false);
}
