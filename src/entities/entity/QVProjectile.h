#pragma once

#include "entities/QVContactPoint.h"
#include "entities/capabilities/QVFiredProjectile.h"
#include "entities/entity/QVEntity.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

#include <cfloat>

class QVPhysicsProjectile;

// A shot, missile or other fired object (script class QVSystemProjectile, save tag
// "PROJECTILE"). It flies under a projectile physics body that sweeps a sphere along the
// projectile's forward axis every fixed step, and dies after its lifetime, at its range, or at a
// contact its script answers with "Hit". For every contact of the sweep, and for its own check
// against a planet's terrain, it asks its script how to respond ("Hit", "Hit Continue",
// "Ignore", "Reflect" or "Bounce") and carries the response out: damage, camera vibration, impact
// particles and sound, an explosion entity and debris, or a reflection. Nothing of its own state
// is saved. Gameplay thread only.
class QVProjectile : public QVEntity, public QVFiredProjectile
{
public:
    QVProjectile();
    ~QVProjectile() override;

    // "PROJECTILE".
    static QVEnum GetProjectileSaveTag();

    // --- entity overrides ---
    // The entity keys, then "OwnerEntity", "Collidable", "Lifetime", "Range",
    // "ReflectSpeedMult" and "ImpactSoundLimit".
    void InitFromScript() override;
    // The per-frame update: the body's pose read back, the terrain check, the transform sent,
    // then the lifetime and range test.
    void UpdateTransformsAndBounds() override;
    // The fixed 1/60 s step: the first step asks the script for its velocity again, then age,
    // range clamp and the body's sweep.
    void FixedUpdate() override;
    // The local transform pushed ahead along the flight by the lead distance.
    void SendTransform() override;
    // The body (made once, given the script's initial velocity) becomes the physics object while
    // physics is enabled; while it is disabled the physics object is dropped.
    void CreatePhysics() override;
    bool IsPhysicsDriven() const override;
    QVEnum ResolvePhysicsType(QVEnum inRequested) override { return inRequested; }
    QVVector GetLocalVelocity() const override { return mMovementVelocity; }
    void GetLocalBounds(QVVector& outMin, QVVector& outMax) override;
    QVEntity* GetCurrentInterior() override;
    // The entity step, then the interior that encloses the projectile is noted.
    void SetPlanet(QVWorldspaceEntity* inPlanet) override;
    QVEnum GetSaveTag() const override;
    const QVFiredProjectile* GetFiredProjectile() const override { return this; }
    QVEntity* GetProjectileOwner() const override { return GetOwnerEntity(); }
    QVProjectile* AsProjectile() override { return this; }
    bool IsProjectile() const override { return true; }

    // --- what the body and the scripts use ---
    // The response to one contact (position and normal in the projectile's worldspace frame);
    // terrain contacts have inTerrain set.
    void HandleCollision(QVEntity* inHit, const QVContactPoint& inContact, bool inTerrain);
    // The entity that fired the projectile, null when there is none any more.
    QVEntity* GetOwnerEntity() const;
    // While the age is still 0: the script's "GetInitialVelocity" becomes the movement velocity.
    void ApplyInitialVelocity();
    // The segment from inFrom to inTo (worldspace frame) against the current planet's terrain.
    void CheckTerrainImpact(const QVPreciseVector& inFrom, const QVPreciseVector& inTo);
    void SetMovementVelocity(const QVVector& inVelocity);
    void SetRotationVelocity(const QVVector& inVelocity);

    // --- state ---
    QVID GetOwnerID() const { return mOwnerID; }
    QVPhysicsProjectile* GetPhysicsProjectile() const { return mpPhysicsProjectile.Get(); }
    const QVVector& GetMovementVelocity() const { return mMovementVelocity; }
    const QVVector& GetRotationVelocity() const { return mRotationVelocity; }
    bool IsHitThisStep() const { return mHitThisStep; }
    QVEnum GetCollisionResponse() const { return mCollisionResponse; }
    bool IsCollidable() const { return mCollidable; }
    float GetAge() const { return mAge; }
    float GetDistance() const { return mDistance; }
    float GetLeadDistance() const { return mLeadDistance; }
    float GetLifetime() const { return mLifetime; }
    float GetRange() const { return mRange; }
    float GetReflectSpeedMult() const { return mReflectSpeedMult; }
    float GetImpactSoundLimit() const { return mImpactSoundLimit; }

private:
    // The fixed step's length.
    static constexpr float QV_STEP = 1.0f / 60.0f;

    // "Hit": damage and camera vibration through the hit entity's script.
    void DamageHitEntity(QVEntity& ioHit, const QVContactPoint& inLocal, const QVScriptVar& inOwnerScript);
    // Impact particles at the contact, and the impact sound when its time limit allows.
    void ShowImpact(QVEntity& ioHit, const QVContactPoint& inLocal, const QVScriptVar& inHitScript);
    // The explosion entity of "MakeExplosionClass" at the contact, then the debris.
    void Explode(const QVContactPoint& inContact, const QVContactPoint& inOwnLocal, const QVScriptVar& inOwnerScript);
    // The contact in the frame of the entity's world transform.
    static QVContactPoint ToFrameOf(const QVEntity& inEntity, const QVContactPoint& inContact);

    QVID mOwnerID = QVID::None();
    QVID mInteriorID = QVID::None();
    QVSmartReference<QVPhysicsProjectile> mpPhysicsProjectile;
    QVVector mMovementVelocity;
    QVVector mRotationVelocity;
    bool mHitThisStep = false;
    QVEnum mCollisionResponse;
    float mLastReflectTime = -FLT_MAX;
    float mLastImpactSoundTime = -FLT_MAX;
    bool mCollidable = false;
    float mAge = 0.0f;
    float mDistance = 0.0f;
    float mLeadDistance = 0.0f;
    float mLifetime = 100.0f;
    float mRange = FLT_MAX;
    float mReflectSpeedMult = 1.0f;
    float mImpactSoundLimit = 0.5f;
};
