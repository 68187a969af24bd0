#pragma once

#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVVehicleMover.h"
#include "runtime/containers/QVSmartReference.h"

class QVPhysicsVehicle;

// The save tag of vehicle actors.
inline const QVEnum QV_SAVE_TAG_VEHICLE{"VEHICLE"};

// The actor of ships and other vehicles. While driven or crashed it flies on a vehicle rigid
// body that it pushes from its velocity vectors every fixed step; while passive (parked) a
// plain mesh body stands for it. Scripts steer it with the AI mover it owns. The player's
// camera follows behind and above at the follow distance and angle, swinging back behind the
// vehicle at the follow stiffness, with an optional free look and a lift over the terrain.
//
// The camera offset is kept in world orientation so that it lags when the vehicle turns.
// Vehicle frame: x right, y forward, z up. Gameplay thread only.
class QVVehicleActor : public QVActor
{
public:
    // The free look's pitch stays this far (0.49 pi) from straight up or down, less the follow
    // angle.
    static constexpr float QV_FREE_LOOK_PITCH_LIMIT = 1.5393804f;
    // How long one free-look request lasts (the next camera update uses it up).
    static constexpr float QV_FREE_LOOK_TIME = 0.1f;
    // Contacts with the planet count as touching the ground until the vehicle is this far up.
    static constexpr double QV_TAKE_OFF_DISTANCE = 15.0;

    QVVehicleActor();
    ~QVVehicleActor() override;

    // --- entity and actor overrides ---
    // From stage 6 the bodies are made and the node refreshed; a vehicle body in a world gets
    // the actor's velocities again.
    void Refresh(QVPhysicsWorld* inWorld) override;
    void OnScriptsReloaded() override;
    QVEnum GetSaveTag() const override;
    // An integer 0 and the touched-ground flag before the entity's text.
    void Save(QVStream& ioStream) override;
    void Load(QVStream& ioStream) override;
    // The camera offset is kept in world orientation across the move.
    void SetParent(QVObject* inParent) override;
    // The entity's, then the camera follow keys and a new mover.
    void InitFromScript() override;
    // Velocity blend, resting state, and the body driven from the velocities (1/60 s).
    void FixedUpdate() override;
    void ToScript(QVScriptVar& ioTable) override;
    void CreatePhysics() override;
    void GetLocalBounds(QVVector& outMin, QVVector& outMax) override;
    // Unlike other actors, a vehicle can be crashed: the requested type stands.
    QVEnum ResolvePhysicsType(QVEnum inRequested) override;
    void AttachCamera() override;
    void ApplyImpulse(const QVVector& inImpulse, const QVVector& inPoint) override;
    void UpdateCamera() override;
    // The generation context is told that the player flies now.
    void OnBecameControlActor() override;
    // A physics contact with a planet marks the ground touched.
    void OnCollision(QVEntity* inOther, const QVContactPoint& inContact, bool inTerrain) override;
    void SetRestingOnTerrain() override;
    QVVehicleActor* AsVehicleActor() override { return this; }
    bool IsVehicleActor() const override { return true; }

    // The entity's held flag, only while parked.
    bool IsRestingOnTerrain() const;

    // --- script operations ---
    QVVehicleMover* GetMover() const { return mrMover.Get(); }
    void SetCameraFollow(float inDistance, float inAngle, float inStiffness);
    void SetFreeLookVelocity(const QVVector& inVelocity);
    // A change re-attaches the model; unparking clears the touched ground.
    void SetParked(bool inParked);
    void SetLockLinearMovement(bool inLocked);

    // Makes the vehicle body of the basis and shape type ("CONVEX"/"Convex" or "MESH"/"Mesh";
    // others are reported and taken as convex); nothing when it exists.
    void CreateVehiclePhysics(const QVString& inBasis, const QVString& inShapeType);

    // One camera-follow step of inDeltaTime seconds without the terrain lift: the free look,
    // the spring toward the place behind and above; returns the new offset in the vehicle's
    // frame and stores it in world orientation.
    QVVector StepCameraOffset(float inDeltaTime);

    // --- state ---
    QVPhysicsVehicle* GetVehicleBody() const { return mrVehicleBody.Get(); }
    QVObject* GetParkedBody() const { return mrParkedBody.Get(); }
    const QVVector& GetCameraOffset() const { return mCameraOffset; }
    void SetCameraOffset(const QVVector& inOffset) { mCameraOffset = inOffset; }
    const QVVector& GetFreeLookAngles() const { return mFreeLookAngles; }
    bool IsParked() const { return mParked; }
    bool HasTouchedGround() const { return mTouchedGround; }
    float GetFollowAngle() const { return mFollowAngle; }
    float GetFollowDistance() const { return mFollowDistance; }
    float GetFollowStiffness() const { return mFollowStiffness; }

protected:
    void OnLastRelease() override;

private:
    void ReadCameraFollow();
    // The vehicle body is in a physics world.
    bool IsVehicleBodyInWorld() const;
    // The offset behind and above for the follow angle and distance, in the vehicle's frame.
    QVVector GetFollowTarget() const;

    QVSmartReference<QVVehicleMover> mrMover;
    QVSmartReference<QVPhysicsVehicle> mrVehicleBody;
    QVSmartReference<QVObject> mrParkedBody;
    QVVector mCameraOffset;
    QVVector mFreeLookVelocity;
    QVVector mFreeLookAngles;
    float mFreeLookTimer = 0.0f;
    bool mParked = false;
    bool mTouchedGround = false;
    float mFollowAngle = 0.0f;
    float mFollowDistance = 100.0f;
    float mFollowStiffness = 1.0f;
};
