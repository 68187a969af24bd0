/*
 * Flies a projectile through the physics world and lets its script decide what a contact does.
 * FixedUpdate ages it and trims the velocity so that the step ends at the range. After the physics
 * step, UpdateTransformsAndBounds reads position, velocity and distance back, tests the move
 * against the terrain, and destroys the projectile once its lifetime or range is used up.
 * HandleCollision turns a contact into damage, impact effects, an explosion or a reflection. The
 * response it stores in mCollisionResponse outlives the call: the terrain test reads it to reflect
 * the body, and the next collision reads it to decide whether the owner can be hit.
 */
#include "entities/entity/QVProjectile.h"

#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/creation/QVCreationInfo.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVEntityScriptValues.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/bodies/QVPhysicsProjectile.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/context/QVMessage.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
const QVEnum QV_RESPONSE_HIT("Hit");
const QVEnum QV_RESPONSE_HIT_CONTINUE("Hit Continue");
const QVEnum QV_RESPONSE_IGNORE("Ignore");
const QVEnum QV_RESPONSE_REFLECT("Reflect");
const QVEnum QV_RESPONSE_BOUNCE("Bounce");

// Two reflections closer than this (seconds of age) destroy the projectile: it is caught
// between surfaces.
constexpr float QV_REFLECT_REPEAT_TIME = 0.05f;

bool IsReflectResponseProjectile(QVEnum inResponse)
{
    // Both names share the speed change and the repeat check, but only Reflect lifts the owner's
    // immunity in HandleCollision.
    return inResponse == QV_RESPONSE_REFLECT || inResponse == QV_RESPONSE_BOUNCE;
}

// The script table of an entity, nil without one.
QVScriptVar ScriptOfProjectile(const QVEntity* inEntity)
{
    return inEntity ? inEntity->GetScript() : QVScriptVar();
}

// A uniform draw in [a, b) from the gameplay context's random generator.
float DrawProjectileFloat(QVGameplayClock& ioClock, float inA, float inB)
{
    // Scales the draw by 2^-31: a draw of 1073741824 gives f = 0.5, which between 10 and 20 yields
    // 15.
    const float f = static_cast<float>(ioClock.DrawRandom()) * (1.0f / 2147483648.0f);
    return inA + (inB - inA) * f;
}
} // namespace

QVProjectile::QVProjectile()
{
    mPhysicsType = QV_PHYSICS_DRIVEN;
}

QVProjectile::~QVProjectile()
{
    mpPhysicsProjectile = nullptr;
}

QVEnum QVProjectile::GetProjectileSaveTag()
{
    return QVEnum("PROJECTILE");
}

QVEnum QVProjectile::GetSaveTag() const
{
    return GetProjectileSaveTag();
}

void QVProjectile::InitFromScript()
{
    QVEntity::InitFromScript();
    const QVScriptVar owner = mScript.GetTableValue("OwnerEntity");
    QVObject* ownerObject = QVScriptGetObject(owner);
    // The owner is kept as an ID and looked up at each use, so the projectile holds no pointer
    // that could outlive it.
    if (QVEntity* ownerEntity = ownerObject ? ownerObject->AsEntity() : nullptr)
        mOwnerID = ownerEntity->GetID();
    mCollidable = mScript.GetBool("Collidable", false);
    mLifetime = mScript.GetFloat("Lifetime", 4.0f);
    // Without a script value the range is FLT_MAX, so the step trimming and the range check in
    // effect never apply and the lifetime ends the flight.
    mRange = mScript.GetFloat("Range", FLT_MAX);
    mReflectSpeedMult = mScript.GetFloat("ReflectSpeedMult", 1.0f);
    mImpactSoundLimit = mScript.GetFloat("ImpactSoundLimit", 0.5f);
}

// --- physics ---

void QVProjectile::CreatePhysics()
{
    // The body is made once and reused by later calls, which then only attach or detach it
    // depending on whether physics is disabled.
    if (!mpPhysicsProjectile)
    {
        mpPhysicsProjectile = new QVPhysicsProjectile();
        mpPhysicsProjectile->SetVelocity(mMovementVelocity);
        ApplyInitialVelocity();
    }
    if (!IsPhysicsDisabled())
        SetPhysicsObject(mpPhysicsProjectile.Get());
    else
        SetPhysicsObject(nullptr);
}

void QVProjectile::ApplyInitialVelocity()
{
    // The script sets the velocity only while the age is zero. CreatePhysics and the first
    // FixedUpdate both come through here, so the script can be asked twice and the later answer
    // stands. A velocity set by other means before the first step is overwritten, and an answer
    // that is not a vector means a standing start.
    if (mAge != 0.0f)
        return;
    const QVScriptVar velocity = mScript.CallMethod("GetInitialVelocity");
    mMovementVelocity = velocity.IsVector(false) ? velocity.AsVector(QVVector(0.0f, 0.0f, 0.0f), false) : QVVector(0.0f, 0.0f, 0.0f);
    if (mpPhysicsProjectile)
        mpPhysicsProjectile->SetVelocity(mMovementVelocity);
}

bool QVProjectile::IsPhysicsDriven() const
{
    // A wrong physics type is only reported; the result still depends on the disabled flag alone.
    if (mPhysicsType != QV_PHYSICS_DRIVEN)
        QV_REPORT_ERROR("mPhysicsType == QV_PHYSICS_DRIVEN");
    return !IsPhysicsDisabled();
}

void QVProjectile::SetMovementVelocity(const QVVector& inVelocity)
{
    mMovementVelocity = inVelocity;
    if (mpPhysicsProjectile)
        mpPhysicsProjectile->SetVelocity(inVelocity);
}

void QVProjectile::SetRotationVelocity(const QVVector& inVelocity)
{
    mRotationVelocity = inVelocity;
    if (mpPhysicsProjectile)
        mpPhysicsProjectile->SetAngularVelocity(inVelocity);
}

void QVProjectile::GetLocalBounds(QVVector& outMin, QVVector& outMax)
{
    // The body's radius is used only once the body is in a world; until then the base class
    // supplies the bounds.
    if (mpPhysicsProjectile && mpPhysicsProjectile->GetPhysicsWorld())
    {
        const float r = mpPhysicsProjectile->GetRadius();
        outMin = QVVector(-r, -r, -r);
        outMax = QVVector(r, r, r);
        return;
    }
    QVEntity::GetLocalBounds(outMin, outMax);
}

// --- interiors ---

void QVProjectile::SetPlanet(QVWorldspaceEntity* inPlanet)
{
    QVEntity::SetPlanet(inPlanet);
    // Cleared first, so a projectile without an interior above it does not keep the old one. The
    // nearest interior ancestor wins and ends the walk.
    mInteriorID = QVID::None();
    for (QVObject* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent())
    {
        if (ancestor->IsInteriorEntity())
        {
            if (QVEntity* interior = ancestor->AsEntity())
                mInteriorID = interior->GetID();
            break;
        }
    }
}

QVEntity* QVProjectile::GetCurrentInterior()
{
    if (!mInteriorID.IsValid())
        return nullptr;
    QVEntity* interior = GetHost().FindEntity(mInteriorID);
    // The type is checked again because the ID is resolved afresh and the entity may not be found.
    return interior && interior->IsInteriorEntity() ? interior : nullptr;
}

QVEntity* QVProjectile::GetOwnerEntity() const
{
    return mOwnerID.IsValid() ? GetHost().FindEntity(mOwnerID) : nullptr;
}

// --- the steps ---

void QVProjectile::FixedUpdate()
{
    if (IsMarkedForDestruction())
        return;
    // Must come before the age is advanced, since it acts only at age zero.
    ApplyInitialVelocity();
    mAge += QV_STEP;
    mHitThisStep = false;
    QVPhysicsWorld* world = mpPhysicsProjectile ? mpPhysicsProjectile->GetPhysicsWorld() : nullptr;
    // The age has already advanced here, so the lifetime still runs out without an active world;
    // only the movement is skipped.
    if (!world || !world->IsActive())
        return;
    mDistance = mpPhysicsProjectile->GetDistance();
    const float step = QV_STEP * mMovementVelocity.Length();
    const float remaining = mRange - mDistance;
    // The step that would pass the range is shortened to end at it. A projectile at rest (or
    // already at its range with a zero step) has nothing to shorten: it would divide by zero.
    if (step > remaining && step > 0.0f)
    {
        // With a range of 100, a distance of 99.5 and a step of 2, the velocity is scaled by 0.25
        // and the step covers 0.5. A projectile already past its range is clamped to a factor of 0
        // and stops instead of turning back.
        mMovementVelocity = mMovementVelocity.Times(std::max(remaining, 0.0f) / step);
        mpPhysicsProjectile->SetVelocity(mMovementVelocity);
    }
    mpPhysicsProjectile->PrePhysicsStep(QV_STEP);
}

void QVProjectile::UpdateTransformsAndBounds()
{
    // Taken before the physics update moves the entity, as it is the start of the segment tested
    // against the terrain.
    const QVPreciseVector previous = mLocalTransform.mTranslation;
    QVPhysicsWorld* world = mpPhysicsProjectile ? mpPhysicsProjectile->GetPhysicsWorld() : nullptr;
    if (world)
    {
        mpPhysicsProjectile->UpdateTransformsAndBounds();
        mpPhysicsProjectile->UpdateEntityTransform();
        // The distance covered in the world's step remainder at the current speed; SendTransform
        // draws the projectile that far ahead.
        if (!IsMarkedForDestruction())
            mLeadDistance = world->mStepRemainder * mpPhysicsProjectile->GetSpeedMultiplier() * mpPhysicsProjectile->GetSpeed();
        // The body's velocity replaces the stored one, so the next FixedUpdate trims the step from
        // what physics left behind.
        mpPhysicsProjectile->GetLinearVelocity(mMovementVelocity);
        mpPhysicsProjectile->GetAngularVelocity(mRotationVelocity);
        mDistance = mpPhysicsProjectile->GetDistance();
    }
    else
        UpdateBounds();

    QVWorldspaceEntity* planet = GetPlanet();
    if (planet && planet->IsPlanetEntity() && GetLifecycleStage() < 7)
        CheckTerrainImpact(previous, mLocalTransform.mTranslation);

    MarkTransformDirty();
    QVEntity::UpdateTransformsAndBounds();

    // Checked after the terrain test, so a projectile that hits the ground in its last step still
    // gets its collision response.
    if (mLifetime <= mAge || mRange <= mDistance)
        MarkForDestruction();
}

void QVProjectile::SendTransform()
{
    if (!GetScene())
        return;
    QVTransform transform = mLocalTransform;
    // The velocity direction is rotated by the local transform before use. Only the sent copy
    // moves ahead; mLocalTransform keeps the simulated position.
    const QVVector direction = transform.TransformNormal(mMovementVelocity.Unit());
    transform.mTranslation += QVPreciseVector(direction.Times(mLeadDistance));
    QVMessage* message = MakeEntityMessage(MESSAGE_SET_ENTITY_TRANSFORM);
    message->AddArgument(transform);
    PostRender(message);
}

void QVProjectile::CheckTerrainImpact(const QVPreciseVector& inFrom, const QVPreciseVector& inTo)
{
    QVEntity* planet = GetCurrentPlanet();
    const QVPreciseVector d = inTo - inFrom;
    // A zero move has no direction to normalise, and the test applies only while the current
    // planet is also the one set on the projectile.
    if (!planet || d.IsZero() || static_cast<QVEntity*>(GetPlanet()) != planet)
        return;
    // The tested segment is pushed forward by half the bounds radius. With radius 2 and a move
    // from 0 to 10, it runs from 1 to 11; ground at 6 gives t = 0.5.
    const QVPreciseVector u = d.Unit().Times(GetBoundsRadius() * 0.5);
    const QVPreciseVector a = inFrom + u;
    const QVPreciseVector b = inTo + u;
    double t = 0.0;
    double distance = 0.0;
    QVPreciseVector point;
    const QVTerrainSurface* surface = planet->GetTerrainSurface();
    if (!surface || !surface->IntersectTerrainSegment(a, b, t, point, distance))
        return;
    const QVVector normal = surface->GetTerrainNormal(point.x, point.y, point.z);
    // Only a move into the surface hits; leaving it (or grazing along it) does not.
    if (!(normal.Dot(mWorldTransform.GetForward()) < 0.0f))
        return;
    // Applied to the unshifted start, so in that example the projectile stops at 5, half a radius
    // short of the ground.
    SetPlanetPosition(inFrom + d.Times(t));

    QVContactPoint contact;
    contact.mPosition = point;
    contact.mNormal = normal;
    contact.mDistance = static_cast<float>(distance);
    HandleCollision(planet, contact, true);

    if (mpPhysicsProjectile)
    {
        // HandleCollision has just set the response, and its scripts have run, so the world is
        // looked up again before reflecting.
        if (IsReflectResponseProjectile(mCollisionResponse) && mpPhysicsProjectile->GetPhysicsWorld())
            mpPhysicsProjectile->Reflect(contact);
        mpPhysicsProjectile->UpdateTransformsAndBounds();
        mpPhysicsProjectile->UpdateEntityTransform();
    }
}

// --- the collision response ---

QVContactPoint QVProjectile::ToFrameOf(const QVEntity& inEntity, const QVContactPoint& inContact)
{
    // Only the position and normal change frame; the other contact values, such as the distance,
    // are copied unchanged. The position passes through single precision on the way.
    const QVTransform& world = inEntity.GetOrientation();
    QVContactPoint local = inContact;
    local.mPosition = QVPreciseVector(QVVector(inContact.mPosition).TransformCoord(world.GetInverseMatrix()));
    local.mNormal = world.TransformInverseNormal(inContact.mNormal);
    return local;
}

void QVProjectile::HandleCollision(QVEntity* inHit, const QVContactPoint& inContact, bool inTerrain)
{
    if (!inHit)
        return;
    // This still tests the response of the previous collision. A projectile passes through its
    // owner until a Reflect has turned it round; after a Bounce the owner stays immune.
    if (mOwnerID.IsValid() && inHit->GetID() == mOwnerID && mCollisionResponse != QV_RESPONSE_REFLECT)
        return;
    // Scripts may destroy either entity; both stay alive to the end of the response.
    const QVSmartReference<QVObject> holdSelf(this);
    const QVSmartReference<QVObject> holdHit(inHit);
    const QVScriptVar ownerScript = ScriptOfProjectile(GetOwnerEntity());
    const QVScriptVar hitScript = ScriptOfProjectile(inHit);

    QVContactPoint ownLocal = ToFrameOf(*this, inContact);
    // A worldspace entity receives the contact unconverted; any other gets it in its own frame.
    QVContactPoint hitLocal = inHit->IsWorldspaceEntity() ? inContact : ToFrameOf(*inHit, inContact);

    const QVScriptVar answer = mScript.CallMethod("OnProjectileCollision", hitScript, &ownLocal, false, &hitLocal);
    // An answer that is not a string counts as Hit. A name outside the hit and reflect pairs,
    // Ignore among them, matches no branch below, and the projectile flies on.
    mCollisionResponse = answer.IsString() ? answer.AsEnum(QV_RESPONSE_HIT) : QV_RESPONSE_HIT;

    const bool hit = mCollisionResponse == QV_RESPONSE_HIT;
    if (hit || mCollisionResponse == QV_RESPONSE_HIT_CONTINUE)
    {
        if (hit)
        {
            mHitThisStep = true;
            DamageHitEntity(*inHit, hitLocal, ownerScript);
        }
        // Hit Continue shares only this part with Hit: it shows the impact but deals no damage,
        // makes no explosion and leaves the projectile alive.
        ShowImpact(*inHit, hitLocal, hitScript);
        if (hit)
            Explode(inContact, ownLocal, ownerScript);
    }
    else if (IsReflectResponseProjectile(mCollisionResponse))
    {
        mHitThisStep = true;
        hitScript.CallMethod("OnReflect", mScript, &hitLocal, inTerrain);
    }

    if (IsReflectResponseProjectile(mCollisionResponse))
    {
        if (mpPhysicsProjectile)
            mpPhysicsProjectile->SetSpeedMultiplier(mReflectSpeedMult);
        // Reflections at ages 1.00 and 1.03 are 0.03 apart and destroy the projectile; at 1.00 and
        // 1.10 it survives. The last time must be updated after this comparison, or the gap would
        // always be zero.
        if (static_cast<double>(mAge) - static_cast<double>(mLastReflectTime) < static_cast<double>(QV_REFLECT_REPEAT_TIME))
            MarkForDestruction();
        mLastReflectTime = mAge;
    }
    if (hit)
        MarkForDestruction();
}

void QVProjectile::DamageHitEntity(QVEntity& ioHit, const QVContactPoint& inLocal, const QVScriptVar& inOwnerScript)
{
    const QVScriptVar damageValue = mScript.CallMethod("GetDamage");
    const float damage = damageValue.IsNumber() ? static_cast<float>(damageValue.AsDouble(0.0)) : 0.0f;
    // Zero, negative and NaN damage all end here, which also skips the camera vibration.
    if (!(damage > 0.0f))
        return;
    const QVScriptVar hitScript = ScriptOfProjectile(&ioHit);
    hitScript.CallMethod("DamageHealth", damage, QVVector(inLocal.mPosition), 1, inOwnerScript, false);

    float amount = mScript.GetFloat("ImpactVibrationAmount", 0.0f);
    const QVEnum name = mScript.GetEnum("ImpactVibrationName", QVEnum());
    if (!(amount > 0.0f))
        return;
    QVEntity* player = GetScene() ? GetScene()->GetReferenceEntity() : nullptr;
    if (player)
    {
        // The vehicle the player rides in shakes twice as hard as a hit on the player itself.
        QVEntity* vehicle = player->IsVehicleActor() ? player : nullptr;
        for (QVObject* ancestor = player->GetParent(); !vehicle && ancestor; ancestor = ancestor->GetParent())
        {
            if (ancestor->IsVehicleActor())
                vehicle = ancestor->AsEntity();
        }
        if (vehicle == &ioHit && player != vehicle)
            amount *= 2.0f;
    }
    // Separate statements fix the order of the two draws; C++ leaves the order open for calls
    // inside an argument list.
    const float r1 = DrawProjectileFloat(GetHost(), 10.0f, 20.0f);
    const float r2 = DrawProjectileFloat(GetHost(), 10.0f, 20.0f);
    hitScript.CallMethod("SetCameraVibrate", name.GetString(), QVVector(amount, amount, 0.0f), QVVector(r2, r1, 0.0f), 0, 1);
}

void QVProjectile::ShowImpact(QVEntity& ioHit, const QVContactPoint& inLocal, const QVScriptVar& inHitScript)
{
    const QVScriptVar particles = mScript.CallMethod("GetImpactParticles");
    const QVEnum system = particles.IsString() ? particles.AsEnum(QVEnum()) : QVEnum();
    if (system != QVEnum())
    {
        QVTransform transform;
        transform.mTranslation = inLocal.mPosition;
        transform.SetRotation(QVMakeRotationMatrix(QVDirectionToAngles(inLocal.mNormal)));
        const float scale = ioHit.GetLocalTransform().GetScale();
        // Cancels the scale of the hit entity: at scale 4 the effect gets 0.25 and keeps its own
        // size. A zero scale falls back to 1 to avoid the division.
        transform.SetScale(scale != 0.0f ? 1.0f / scale : 1.0f);
        ioHit.SetParticleSystem(QVEnum(), system, 1.0f, transform);
    }
    if (mAge - mLastImpactSoundTime >= mImpactSoundLimit)
    {
        // Stamped before the script is asked, so an empty answer also uses up the interval. With a
        // limit of 0.5, a request at age 1.0 blocks the next until 1.5.
        mLastImpactSoundTime = mAge;
        const QVScriptVar sound = mScript.CallMethod("GetImpactSound", inHitScript);
        const QVString name = sound.IsString() ? sound.AsString("") : QVString();
        if (!name.IsEmpty())
            GetHost().PlaySound(name, 1.0f, this, QVVector(0.0f, 0.0f, 0.0f));
    }
}

void QVProjectile::Explode(const QVContactPoint& inContact, const QVContactPoint& inOwnLocal, const QVScriptVar& inOwnerScript)
{
    const QVScriptVar explosion = mScript.CallMethod("MakeExplosionClass", inOwnerScript);
    if (explosion.IsTable() && GetScene())
    {
        QVCreationInfo* info = QVCreationInfo::TakeFromPool();
        // Keeps the pooled creation info referenced until the new entity has been created and
        // placed.
        const QVSmartReference<QVCreationInfo> holdInfo(info);
        info->mParentID = mID;
        info->mCreateAsSibling = true;
        if (QVEntity* entity = GetScene()->CreateEntity(this, info, QVID::None(), explosion))
        {
            // The explosion takes the contact position as it came in, not the copy in the
            // projectile's frame. The translation is written directly, so the transform has to be
            // marked dirty afterwards.
            entity->GetLocalTransform().mTranslation = inContact.mPosition;
            entity->MarkTransformDirty();
        }
    }
    // Debris is requested even when no explosion entity was made. The script gets a pointer to a
    // copy, so the caller's contact stays unchanged.
    QVContactPoint debris = inOwnLocal;
    mScript.CallMethod("SpawnExplosionDebris", &debris);
}
