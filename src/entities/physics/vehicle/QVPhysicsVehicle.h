#pragma once

#include "entities/QVBoundingSphere.h"
#include "entities/physics/bodies/QVPhysicsBody.h"

// The rigid body of a vehicle actor. It reads "VehiclePhysics" instead of "Physics", sits on
// layer 2 (3 while crashed) at critical quality, has no gravity action, and switches between
// dynamic and keyframed as the vehicle crashes, comes to rest or has its linear movement
// locked. Its actor drives it through velocities and forces in the vehicle's own frame, and
// every contact point of its kit body reaches the actor's OnCollision.
//
// Vehicle frame: x right, y forward, z up. Gameplay thread once in a world.
class QVPhysicsVehicle : public QVPhysicsBody
{
public:
    QVPhysicsVehicle() = default;
    ~QVPhysicsVehicle() override;

    // --- body operations ---
    // The shape's sphere (as the kit body was made) placed by the world transform, then the
    // node's merge.
    void UpdateBounds() override;
    // A vehicle not yet in a world takes its motion first; then the body's refresh.
    void Refresh(QVPhysicsWorld* inWorld) override;
    // The owning vehicle's resting answer is taken in; a resting vehicle's keyframed body gets
    // the entity's pose before the step.
    void PrePhysicsStep() override;
    // The kit body from the shape and "VehiclePhysics" (mass 1000 by default), layer 2 (3 when
    // crashed), critical quality, the vehicle listening to its contacts.
    void CreateHavok() override;
    // In the vehicle's frame; blended with the kit's current velocity by the blend weight.
    void SetLinearVelocity(const QVVector& inVelocity) override;
    // Every new contact point of the kit body goes to the owning actor's OnCollision.
    void OnContactPoint(QVKitContactEvent& ioEvent) override;
    QVPhysicsVehicle* AsPhysicsVehicle() override { return this; }
    bool IsPhysicsVehicle() const override { return true; }

    // --- what the vehicle actor drives it with ---
    // Angular velocity := (1 - weight) x current + weight x the rate (yaw, pitch, roll per
    // second in the vehicle's frame).
    virtual void SetAngularVelocityBlended(const QVVector& inRate, float inWeight);
    // The impulse (vehicle axes) at the point (vehicle frame).
    virtual void ApplyLocalImpulse(const QVVector& inImpulse, const QVVector& inPoint);
    // Linear velocity in the vehicle's frame, no blend.
    void SetLocalLinearVelocity(const QVVector& inVelocity);
    void ScaleAngularVelocity(float inFactor);
    // The force mass x acceleration (vehicle axes) over inDeltaTime.
    void ApplyLocalAcceleration(const QVVector& inAcceleration, float inDeltaTime);

    // --- state ---
    // Crashed: keyframed, layer 3. Outside a world only the flag is stored; in a world without
    // kit body the call is reported and the flag stored.
    void SetCrashed(bool inCrashed);
    void SetLockLinearMovement(bool inLocked);
    // The motion for the crash, rest and lock states: free → SIMULATED on a dynamic kit body;
    // locked → SIMULATED on a keyframed one; crashed or resting → ANIMATED, keyframed.
    void UpdateMotion();
    // "VehiclePhysics": mass, friction, restitution and top speeds on the kit body.
    void ApplyVehicleSettings();
    // The vehicle's AABB in its own frame; false without kit body or world.
    bool GetLocalAABB(QVVector& outMin, QVVector& outMax) const;

    bool IsCrashed() const { return mCrashed; }
    bool IsLinearLocked() const { return mLinearLocked; }
    bool IsResting() const { return mResting; }
    float GetVelocityBlend() const { return mVelocityBlend; }
    const QVBoundingSphere& GetShapeBounds() const { return mShapeBounds; }

private:
    // The owner's "VehiclePhysics" table; nil without entity.
    QVScriptVar GetVehicleSettings() const;
    void ApplyFilter();

    QVBoundingSphere mShapeBounds;
    float mVelocityBlend = 1.0f;
    bool mCrashed = false;
    bool mLinearLocked = false;
    bool mResting = false;
};
