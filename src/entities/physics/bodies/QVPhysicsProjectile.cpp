/*
 * Flies a projectile by its own pose, heading and speed rather than as a rigid body. Joining a
 * world takes the start pose from the entity and makes a sphere phantom; each step then turns the
 * heading by spin and gravity, sweeps the phantom along the path and hands the contacts to the
 * projectile entity until one stops it. The pose is world-local, while contacts are handed over in
 * the planet's frame, so positions and normals are converted on the way out and normals again on
 * the way back in.
 */
#include "entities/physics/bodies/QVPhysicsProjectile.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVProjectile.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "platform/physics/QVKitShape.h"
#include "platform/physics/QVKitShapePhantom.h"
#include "runtime/math/QVRotationMath.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace
{
// The projectiles' layer, no system group.
constexpr uint32_t QV_PROJECTILE_FILTER_INFO = QVKitMakeFilterInfo(QV_LAYER_PROJECTILE, 0);

bool IsReflectResponse(QVEnum inResponse)
{
    return inResponse == QVEnum("Reflect") || inResponse == QVEnum("Bounce");
}
} // namespace

QVPhysicsProjectile::~QVPhysicsProjectile()
{
    if (mpWorld)
        QVPhysicsProjectile::ReleasePhysics(mpWorld);
    DestroyKitObject(mpPhantom);
}

QVProjectile* QVPhysicsProjectile::GetProjectile() const
{
    QVEntity* entity = GetOwnerEntity();
    return entity ? entity->AsProjectile() : nullptr;
}

// --- world membership ---

void QVPhysicsProjectile::Refresh(QVPhysicsWorld* inWorld)
{
    // True only after a join, by which time the base refresh has run CreateHavok, so the phantom
    // is made before the world lists the projectile.
    if (RefreshListed(inWorld))
        mpWorld->AddProjectile(this);
}

void QVPhysicsProjectile::ReleasePhysics(QVPhysicsWorld* inWorld)
{
    if (mpPhantom)
    {
        // The world's list holds this object: it stays alive while it leaves.
        const QVSmartReference<QVObject> hold(this);
        if (mpWorld)
            mpWorld->RemoveProjectile(this);
        DestroyKitObject(mpPhantom);
    }
    QVPhysicsObject::ReleasePhysics(inWorld);
}

void QVPhysicsProjectile::CreateHavok()
{
    // The base refresh sets mpWorld and marks the pose dirty before it calls this, so the flag
    // cleared below stays cleared.
    if (!mpWorld)
        return;
    QVEntity* entity = GetOwnerEntity();
    if (!mpPhantom && entity)
    {
        // The flight starts where the entity stands, turned as it is; from here on the pose
        // leads and the entity follows it, so the pose is not written over from the entity.
        QVTransform pose = entity->GetOrientation();
        mpWorld->ToWorldLocal(GetPlanet(), pose);
        // The pose carries place and turn only; the size goes into the sphere instead: radius 2 on
        // an entity scaled 1.5 makes a sphere of 3.
        pose.mScale = 1.0f;
        mPose = pose;
        mPoseDirty = false;
        const QVScriptVar& script = entity->GetScript();
        mGravity = script.GetFloat("Gravity", 0.0f);
        const QVScriptVar physics = script.GetTableValue("Physics");
        const float radius = physics.IsTable() ? physics.GetFloat("Radius", 1.0f) : 1.0f;
        QVKitShape* sphere = QVKitShape::CreateSphere(radius * entity->GetLocalTransform().GetScale());
        QVKitVec3 position;
        QVKitQuat rotation;
        QVConvertTransformToHavokPose(mPose, position, rotation);
        mpPhantom = QVKitShapePhantom::Create(sphere, position, rotation, QV_PROJECTILE_FILTER_INFO);
        // The phantom holds its own reference to the sphere.
        if (sphere)
            sphere->Release();
        if (mpPhantom)
            mpPhantom->SetUserObject(static_cast<QVPhysicsObject*>(this));
    }
    ReadRadius();
}

void QVPhysicsProjectile::ReadRadius()
{
    QVEntity* entity = GetOwnerEntity();
    const QVScriptVar physics = entity ? entity->GetScript().GetTableValue("Physics") : QVScriptVar();
    // Kept unscaled, because UpdateBounds multiplies by the world scale itself. Without an entity
    // or a Physics table the radius is 1.
    mRadius = physics.IsTable() ? physics.GetFloat("Radius", 1.0f) : 1.0f;
}

void QVPhysicsProjectile::UpdateBounds()
{
    mBounds = QVBoundingSphere(mWorldTransform.mTranslation, mRadius * mWorldTransform.GetScale());
    QVObject::UpdateBounds();
}

// --- velocity ---

void QVPhysicsProjectile::SetVelocity(const QVVector& inVelocity)
{
    // The velocity is in the projectile's own frame: the pose turns it into a world direction, and
    // the speed is its length before the turn.
    SetDirectionAndSpeed(mPose.TransformNormal(inVelocity), inVelocity.Length());
}

void QVPhysicsProjectile::SetDirectionAndSpeed(const QVVector& inDirection, float inSpeed)
{
    mSpeed = inSpeed;
    // A zero direction keeps the current heading: only the speed changes.
    if (inDirection.IsZero())
        return;
    mPose.SetRotation(QVMakeRotationMatrix(QVAnglesFromForwardUp(inDirection, mPose.GetUp())));
}

void QVPhysicsProjectile::AddVelocity(const QVVector& inVelocity)
{
    // mSpeedMultiplier stays out of the sum, otherwise each call would build it into mSpeed. At
    // speed 10, adding 10 straight against the heading gives a zero vector: the speed becomes 0
    // and the heading stays.
    const QVVector w = mPose.GetForward().Times(mSpeed) + inVelocity;
    SetDirectionAndSpeed(w, w.Length());
}

void QVPhysicsProjectile::AddVelocityInPlanet(const QVVector& inVelocity)
{
    QVVector velocity = inVelocity;
    QVEntity* entity = GetOwnerEntity();
    if (mpWorld && entity)
        mpWorld->ToWorldVector(entity->GetPhysicsFace().GetPhysicsPlanet(), inVelocity, velocity);
    AddVelocity(velocity);
}

void QVPhysicsProjectile::Reflect(const QVContactPoint& inContact)
{
    QVVector normal = inContact.mNormal;
    QVEntity* entity = GetOwnerEntity();
    // The contact's normal is in the planet's frame and the heading in the world's, so the normal
    // is converted before the two are compared.
    if (mpWorld && entity)
        mpWorld->ToWorldVector(entity->GetPhysicsFace().GetPhysicsPlanet(), inContact.mNormal, normal);
    const QVVector into = normal.Times(-1.0f);
    QVVector forward = mPose.GetForward();
    // A heading that already leaves the surface is kept; mirroring it would send it back in. The
    // speed is not touched.
    if (forward.Dot(into) > 0.0f)
        forward = forward.RemoveAxis(into, 2.0f);
    mPose.SetRotation(QVMakeRotationMatrix(QVDirectionToAngles(forward)));
}

// --- the step ---

void QVPhysicsProjectile::PrePhysicsStep(float inDeltaTime)
{
    QVProjectile* projectile = GetProjectile();
    if (inDeltaTime <= 0.0f || !mpWorld || !mpPhantom || !projectile)
        return;

    // Spin, then gravity.
    QVMatrix rotation;
    QVMatrix4Multiply(rotation, QVMakeRotationMatrix(mSpin.Times(inDeltaTime)), mPose.GetRotation());
    mPose.SetRotation(rotation);
    if (mGravity != 0.0f)
        AddVelocityInPlanet(projectile->GetWorldGravity().Times(mGravity * inDeltaTime));

    // The multiplier scales the travel, not the stored speed: speed 10 with multiplier 2 covers 2
    // units in 0.1 seconds.
    const QVVector velocity = mPose.GetForward().Times(mSpeed * mSpeedMultiplier);
    const QVVector delta = velocity.Times(inDeltaTime);
    const QVPreciseVector start = mPose.mTranslation;
    const QVPreciseVector end = start + QVPreciseVector(delta);

    static thread_local std::vector<QVKitCastHit> hits;
    hits.clear();
    QVKitVec3 position;
    QVKitQuat kitRotation;
    QVConvertTransformToHavokPose(mPose, position, kitRotation);
    // The sweep starts from the pose before the move, so the conversion above has to come before
    // mPose takes the end position.
    mpPhantom->SetPoseAndLinearCast(position, kitRotation, QVConvertVectorToHavok(end), FLT_EPSILON, FLT_EPSILON, nullptr, hits);
    mPose.mTranslation = end;

    // The entity answers each contact, nearest first, until one stops the projectile.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const QVKitCastHit& a, const QVKitCastHit& b) { return a.mFraction < b.mFraction; });
    // Keeps the projectile entity alive through the loop, whatever its answers to the contacts let
    // go of.
    const QVSmartReference<QVObject> hold(projectile);
    bool active = !projectile->IsHitThisStep();
    QVWorldspaceFrame* planet = projectile->GetPhysicsFace().GetPhysicsPlanet();
    for (const QVKitCastHit& hit : hits)
    {
        if (!active)
            break;
        // May be null for a hit that belongs to no entity; such a hit is still answered, with a
        // null entity.
        QVEntity* entity = QVGetEntityFromCollidable(hit.mpCollidable);
        if (entity && entity->IsProjectile() && !entity->AsProjectile()->IsCollidable())
            continue;
        if (entity && entity == projectile->GetOwnerEntity() && projectile->GetCollisionResponse() != QVEnum("Reflect"))
            continue;
        const QVVector normal = QVConvertVectorFromHavok(hit.mNormal);
        // Only surfaces met head-on count: moving along +x, a normal of -x is answered and one of
        // +x is skipped. A fraction of 0, a contact at the very start of the sweep, is skipped
        // too.
        if (!(delta.Dot(normal) < 0.0f) || !(hit.mFraction > 0.0f))
            continue;

        QVContactPoint contact;
        mpWorld->FromWorldLocalPosition(planet, QVConvertPositionFromHavok(hit.mPosition), contact.mPosition);
        mpWorld->FromWorldVector(planet, normal, contact.mNormal);
        // This is the fraction of the step's path, not a length.
        contact.mDistance = hit.mFraction;
        projectile->HandleCollision(entity, contact, false);

        // HandleCollision decides whether the flight stops, so the flag is read again after each
        // contact; a contact that doesn't stop it leaves the pose at the end of the path.
        active = !projectile->IsHitThisStep();
        if (!active)
        {
            // The pose goes back to the contact: with a step of 2 units and a fraction of 0.25 it
            // ends 0.5 from the start. A reflected heading takes effect in the next step, as the
            // rest of this one is dropped.
            mPose.mTranslation = start + QVPreciseVector(delta.Times(hit.mFraction));
            mpPhantom->SetPosition(QVConvertVectorToHavok(mPose.mTranslation));
            if (IsReflectResponse(projectile->GetCollisionResponse()))
                Reflect(contact);
        }
    }
    // Measured from the final pose, so a stopped step adds only the part really flown.
    mDistance += static_cast<float>((mPose.mTranslation - start).Length());
}
