#pragma once

#include "entities/QVObject.h"
#include "runtime/QVVectorT.h"

class QVKitBody;
class QVPhysicsEntityInfo;

// The part of a physics object that the physics worlds use: its kit body, its entity, its kind
// and the per-step hooks of sensors and effects. Every kit object of a world carries its
// physics object as the kit user object. Gameplay thread.
class QVPhysicsObject : public QVObject
{
public:
    QVPhysicsObject* AsPhysicsObject() override { return this; }

    // The kit rigid body (a character's: its character body's); null when none.
    virtual QVKitBody* GetKitBody() const { return nullptr; }
    // The first ancestor that is an entity; null when none.
    virtual QVPhysicsEntityInfo* GetPhysicsEntity() const { return nullptr; }

    // Kind queries for the world's phantom lists.
    virtual bool IsSensor() const { return false; }
    virtual bool IsVisionSensor() const { return false; }
    virtual bool IsPhysicsEffect() const { return false; }

    // A sensor's sensing step.
    virtual void Sense() {}
    // A vision sensor's frame: clears and marks both sight lists, sets its phantom's box to
    // its transform's box, updates its candidates and tests the lines of sight.
    virtual void RefreshSight() {}
    // An effect's step: its age, and its work (first step: box, targets, sight lines,
    // particles and sound; every step: forces, camera shake, damage).
    virtual float GetEffectAge() const { return 0.0f; }
    virtual void SetEffectAge(float) {}
    virtual void StepEffect(bool /*inFirstStep*/) {}
    // A projectile moves its own double position with the world's shift.
    virtual void OnWorldShift(const QVPreciseVector& /*inShift*/) {}
};
