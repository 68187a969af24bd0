/*
 * Copies the settings of a physics effect between its fields and a table, with the same key for a
 * field in both directions. Load can be applied over a record that is already filled, since it
 * replaces only what the table holds; Save writes the complete set, so a saved table overrides the
 * whole record when loaded.
 */
#include "content/records/QVDataPhysicsEffect.h"

#include "runtime/containers/QVTable.h"

void QVDataPhysicsEffect::Load(const QVTable* inTable)
{
    if (!inTable)
        return;
    mName = inTable->GetEnum("Name", mName);
    mParticles = inTable->GetEnum("Particles", mParticles);
    mSound = inTable->GetEnum("Sound", mSound);
    // In a fresh record, a table holding just a damage of 20 gives damage 20 within the default
    // radius of 5.
    mDamage = inTable->GetFloat("Damage", mDamage);
    mDamageRadius = inTable->GetFloat("DamageRadius", mDamageRadius);
    mForce = inTable->GetFloat("Force", mForce);
    mForceRadius = inTable->GetFloat("ForceRadius", mForceRadius);
    mCameraShake = inTable->GetFloat("CameraShake", mCameraShake);
    mCameraShakeRadius = inTable->GetFloat("CameraShakeRadius", mCameraShakeRadius);
    // The two speeds are read independently: a table that gives only the maximum leaves a fresh
    // record's minimum at 10.
    mCameraShakeSpeedMin = inTable->GetFloat("CameraShakeSpeedMin", mCameraShakeSpeedMin);
    mCameraShakeSpeedMax = inTable->GetFloat("CameraShakeSpeedMax", mCameraShakeSpeedMax);
    mCameraShakeBegin = inTable->GetFloat("CameraShakeBegin", mCameraShakeBegin);
    mCameraShakeEnd = inTable->GetFloat("CameraShakeEnd", mCameraShakeEnd);
    mDamageResponsibleActor = inTable->GetBool("DamageResponsibleActor", mDamageResponsibleActor);
}

void QVDataPhysicsEffect::Save(QVTable& ioTable) const
{
    ioTable.SetEnum("Name", mName);
    ioTable.SetEnum("Particles", mParticles);
    ioTable.SetEnum("Sound", mSound);
    ioTable.SetFloat("Damage", mDamage);
    ioTable.SetFloat("DamageRadius", mDamageRadius);
    ioTable.SetFloat("Force", mForce);
    ioTable.SetFloat("ForceRadius", mForceRadius);
    ioTable.SetFloat("CameraShake", mCameraShake);
    ioTable.SetFloat("CameraShakeRadius", mCameraShakeRadius);
    ioTable.SetFloat("CameraShakeSpeedMin", mCameraShakeSpeedMin);
    ioTable.SetFloat("CameraShakeSpeedMax", mCameraShakeSpeedMax);
    ioTable.SetFloat("CameraShakeBegin", mCameraShakeBegin);
    ioTable.SetFloat("CameraShakeEnd", mCameraShakeEnd);
    ioTable.SetBool("DamageResponsibleActor", mDamageResponsibleActor);
}
