#pragma once

#include "entities/QVContactPoint.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/math/QVTransform.h"

class QVProjectile;

// The physics side of a projectile: a kit sphere phantom and a pose of its own, never a
// simulated body. Once per fixed step its projectile entity calls PrePhysicsStep (dt): the pose turns by the
// spin, the velocity bends with the gravity, and the sphere is swept along the step's path; every
// contact the sweep finds (nearest first) goes to the entity, which decides whether the
// projectile stops there, passes on, or is reflected. The pose's forward axis is the direction of
// flight. Gameplay thread only.
class QVPhysicsProjectile : public QVPhysicsObject
{
public:
    QVPhysicsProjectile() = default;
    ~QVPhysicsProjectile() override;

    // v in the projectile's own frame: turned by the pose, it gives the direction and |v| the
    // speed.
    virtual void SetVelocity(const QVVector& inVelocity);

    // --- node and physics-object overrides ---
    // The sphere of the script's radius around the origin, placed by the world transform.
    void UpdateBounds() override;
    // The base refresh (which makes the phantom), then the world lists the projectile.
    void Refresh(QVPhysicsWorld* inWorld) override;
    void ReleasePhysics(QVPhysicsWorld* inWorld) override;
    // The kit sphere (script radius x the entity's scale) at the pose, layer 11; the unscaled
    // radius is kept for the bounds.
    void CreateHavok() override;
    // Speed along the forward axis: (0, speed, 0).
    void GetLinearVelocity(QVVector& outVelocity) const override { outVelocity = QVVector(0.0f, mSpeed, 0.0f); }
    void GetAngularVelocity(QVVector& outVelocity) const override { outVelocity = mSpin; }
    void SetLinearVelocity(const QVVector& inVelocity) override { SetVelocity(inVelocity); }
    void SetAngularVelocity(const QVVector& inRate) override { mSpin = inRate; }
    void SetHavokTransform(const QVTransform& inWorldLocal) override { mPose = inWorldLocal; }
    void GetHavokTransform(QVTransform& outTransform) const override { outTransform = mPose; }
    QVKitShapePhantom* GetKitPhantom() const override { return mpPhantom; }
    void OnWorldShift(const QVPreciseVector& inShift) override { mPose.mTranslation += inShift; }
    QVPhysicsProjectile* AsPhysicsProjectile() override { return this; }
    bool IsPhysicsProjectile() const override { return true; }

    // --- the projectile's motion ---
    // One fixed step of dt seconds (the entity's fixed update calls it): spin, gravity, the
    // sweep and its contacts, the distance. Nothing for dt <= 0, outside a world, without
    // phantom or without entity.
    using QVPhysicsObject::PrePhysicsStep;
    void PrePhysicsStep(float inDeltaTime);
    // The radius of the entity's "Physics" table ("Radius", 1.0).
    void ReadRadius();
    void SetDirectionAndSpeed(const QVVector& inDirection, float inSpeed);
    // Adds a velocity along the world owner's axes to the flight.
    void AddVelocity(const QVVector& inVelocity);
    // Adds a velocity given in the frame of the entity's planet.
    void AddVelocityInPlanet(const QVVector& inVelocity);
    // Mirrors the forward axis about the contact's plane when it points into the surface; the
    // speed stays.
    void Reflect(const QVContactPoint& inContact);

    // --- state ---
    const QVTransform& GetPose() const { return mPose; }
    float GetRadius() const { return mRadius; }
    float GetGravity() const { return mGravity; }
    float GetSpeed() const { return mSpeed; }
    float GetSpeedMultiplier() const { return mSpeedMultiplier; }
    void SetSpeedMultiplier(float inMultiplier) { mSpeedMultiplier = inMultiplier; }
    float GetDistance() const { return mDistance; }

private:
    QVProjectile* GetProjectile() const;

    QVKitShapePhantom* mpPhantom = nullptr; // one kit reference; its user object is this
    QVTransform mPose;                      // world-local; forward = direction of flight
    float mRadius = 0.0f;                   // the script's radius, unscaled
    float mGravity = 0.0f;                  // factor on the worldspace's gravity
    float mSpeed = 0.0f;
    float mSpeedMultiplier = 1.0f;
    QVVector mSpin;                         // yaw, pitch, roll per second
    float mDistance = 0.0f;                 // distance flown
};
