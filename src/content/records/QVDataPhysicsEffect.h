#pragma once

#include "runtime/core/QVEnum.h"

class QVTable;

// The named settings of an explosion or impact of the "PhysicsEffects" data category: the
// particles and sound it plays, the damage and push it deals within their radii and the camera
// shake it causes. Held by value; the content manager hands out copies.
class QVDataPhysicsEffect
{
public:
    // Reads the fourteen keys; each key missing from the table (or of another type) leaves its
    // field as it was. Nothing happens for a null table.
    void Load(const QVTable* inTable);
    // Writes the fourteen keys: the names as texts, the flag as a boolean, the rest as numbers.
    void Save(QVTable& ioTable) const;

    QVEnum mName;
    QVEnum mParticles;
    QVEnum mSound;
    float mDamage = 0.0f;
    float mDamageRadius = 5.0f;
    float mForce = 0.0f;
    float mForceRadius = 5.0f;
    float mCameraShake = 0.1f;
    float mCameraShakeRadius = 10.0f;
    float mCameraShakeSpeedMin = 10.0f;
    float mCameraShakeSpeedMax = 20.0f;
    float mCameraShakeBegin = 0.0f;
    float mCameraShakeEnd = 1.0f;
    bool mDamageResponsibleActor = true;
};
