#pragma once

#include "entities/components/QVComponentSet.h"
#include "entities/physics/world/QVPickResult.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVTransform.h"

#include <cfloat>
#include <cstdint>

class QVEntity;

// The laser weapon ("LaserWeapon"), carried by a held item's entity. While the character holding
// it uses the held item, the weapon pays energy every frame from the character's energy pool,
// waits out its cooldown, then fires: three beam entities beside it, a ray from the muzzle along
// the character's camera that damages what it hits, smoke at the muzzle and sparks at the hit.
// Releasing the trigger, or running out of energy, removes the beams and starts the cooldown
// again. Gameplay thread only.
struct QVLaserWeaponComponent : QVComponentHeader
{
    // --- settings (the weapon entity's script, read by Init) ---
    float mBeamRange = 400.0f;
    float mCooldownTime = 0.0f;   // seconds idle before firing may start again
    float mEnergyUseRate = 0.0f;  // energy per second of firing
    QVEnum mBeamAnimation;
    QVVector mBeamOffsets[3] = {QVVector(0.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f)};

    // --- state ---
    QVID mBeamIDs[3] = {QVID::None(), QVID::None(), QVID::None()};
    int32_t mState = 0;           // 0 idle (recharging), 1 firing
    float mCooldownTimer = 0.0f;  // seconds idle since the last firing ended
    float mTargetLength = FLT_MAX;
    float mShownLength = 0.0f;
    bool mNoEnergySoundPlayed = false;

    // The settings from the weapon's script (each defaulting to its current value); the timer
    // starts full, so a newly held weapon is ready at once.
    bool Init(QVEntity& ioWeapon);
    // The frame's trigger, energy, cooldown and firing.
    void Update(QVEntity& ioWeapon, float inSeconds);
    // After the physics step: the gun turned toward what the camera looks at, the beams moved to
    // the muzzle.
    void PostUpdate(QVEntity& ioWeapon, float /*inSeconds*/) { UpdateBeams(ioWeapon); }
    void OnDestroy() { DestroyBeams(); }

    void UpdateBeams(QVEntity& ioWeapon);
    // Every beam entity marked for destruction; the identifiers cleared.
    void DestroyBeams();
    // The first pick result along the camera from the muzzle that the weapon's script accepts
    // (never the shooter); an empty result when none.
    QVPickResult CastBeam(QVEntity& ioWeapon, QVEntity& ioCamera);
    // The weapon's world transform with the muzzle ("ParticlePos" + offset) as translation.
    static QVTransform GetParticleTransform(QVEntity& ioWeapon, const QVVector& inOffset);

    // --- script methods ---
    bool IsFiring() const { return mState == 1; }
    bool IsRecharging() const { return mState == 0; }
    // 0 right after firing, growing to 1 when the cooldown has passed; 1 without a cooldown.
    float GetRechargeFactor() const;

private:
    QVID CreateBeam(QVEntity& ioWeapon);
};
