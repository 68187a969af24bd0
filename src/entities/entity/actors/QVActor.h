#pragma once

#include <cfloat>

#include "entities/QVContactPoint.h"
#include "entities/capabilities/QVActorFace.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"

struct QVSenseResult;
class QVSensorObject;

// The save tag of actors.
inline const QVEnum QV_SAVE_TAG_ACTOR{"ACTOR"};

// The entity that moves under its own control: characters and vehicles build on it, and scripts
// make plain ones too. Scripts and movers write its local velocity vectors; it carries a look
// rotation and, while it is the player's camera actor, a camera entity; without an active body
// it integrates its own motion, and a terrain guard keeps it on or above the surface of its
// planet while the physics world does not simulate it. Contacts reach its script through
// OnCollision.
//
// All vectors are in the actor's own frame (x right, y forward, z up); rotation vectors are
// yaw, pitch, roll in radians (per second for rates). Gameplay thread only.
class QVActor : public QVEntity, public QVActorFace
{
public:
    // Scripts' movement velocities beyond this size in any component are reported.
    static constexpr float QV_MOVEMENT_VELOCITY_LIMIT = 1e9f;

    // Schedule type 1 (plain entities use 0).
    QVActor();
    // Lets the camera go.
    ~QVActor() override;

    // --- node and entity overrides ---
    // Per frame after the physics steps: reads the body back, measures the height above the
    // terrain, keeps the actor above it, updates the camera, then the entity's update.
    void Update() override;
    // The scene's per-frame pass reaches actors through this update: it runs Update.
    void UpdateTransformsAndBounds() override;
    // The entity's, then "CharacterPhysics"."GroundSpeed" (default 10) and, while a saved game
    // loads, the script instance's "LookAngle" into the look rotation's pitch.
    void InitFromScript() override;
    void CreateComponents() override;
    // Clears the local acceleration and the camera delta: each collects one frame of input.
    void StepEntity() override;
    // The entity's watch table, then "Type" "Actor" and the velocities and look rotation.
    void ToScript(QVScriptVar& ioTable) override;
    QVEnum GetSaveTag() const override;
    // Plain actors have no body; characters and vehicles make theirs.
    void CreatePhysics() override;
    // Crashed becomes disabled; every other type is kept.
    QVEnum ResolvePhysicsType(QVEnum inRequested) override;
    // The current linear velocity.
    QVVector GetLocalVelocity() const override;
    // Height above the terrain minus the body's extent toward the ground; FLT_MAX without a
    // current planet.
    double GetPlanetDistance() const override;
    const QVActorFace* GetActorFace() const override { return this; }
    bool IsDeadActor() const override { return mDead; }
    QVEntity* GetCameraEntity() const override;
    // The scene's player-control actor, or its camera actor (the control actor when it has none).
    bool IsPlayerOrCamera() const override;
    QVActor* AsActor() override { return this; }
    bool IsActor() const override { return true; }

    // --- velocities read by the bodies, movers and sensors ---
    virtual QVVector GetLocalAngularVelocity() const;
    virtual QVVector GetMovementVelocity() const;
    virtual QVVector GetRotationVelocity() const;

    // --- the actor's own virtual operations ---
    // Takes pose and velocities from the body in a world, or integrates them without one.
    virtual void SyncFromPhysics();
    // Makes the camera from the script's "CreateCamera" and hangs it at "CameraOffset"; once.
    virtual void AttachCamera();
    virtual void SetVelocityControl(float inA, float inB);
    // Nothing for plain actors and characters; vehicles push their body.
    virtual void ApplyImpulse(const QVVector& inImpulse, const QVVector& inPoint);
    // The camera's local rotation from the camera delta and the look rotation.
    virtual void UpdateCamera();
    // Makes this actor the scene's player-camera actor and/or player-control actor.
    virtual void SetPlayerControlled(bool inAsCamera, bool inAsControl);
    // The scene made this actor its camera / control actor; nothing for plain actors.
    virtual void OnBecameCameraActor();
    virtual void OnBecameControlActor();
    // A contact with another entity (null: none) or, with inTerrain, the terrain crossing test's
    // hit: the planet's script and the actor's own hear of it.
    virtual void OnCollision(QVEntity* inOther, const QVContactPoint& inContact, bool inTerrain);
    // The actor came to rest on the terrain outside full simulation (the entity's held flag).
    virtual void SetRestingOnTerrain();
    // A resting actor below stage 7 sits on the surface under it.
    virtual void SnapToSurface();
    // Lifts an actor more than inDepth below the surface onto it.
    virtual void ClampAboveSurface(float inDepth);
    // Moves an actor that passed through the terrain between two frames (planet-frame positions)
    // back to the crossing point.
    virtual void CheckTerrainCrossing(const QVPreciseVector& inFrom, const QVPreciseVector& inTo);

    // --- what scripts and movers set ---
    // Out-of-range components are reported with the vector; the value is stored in every case.
    void SetMovementVelocity(const QVVector& inVelocity);
    void AddMovementVelocity(const QVVector& inVelocity) { mMovementVelocity = mMovementVelocity.Plus(inVelocity); }
    void ForceLocalVelocity(const QVVector& inVelocity) { mLinearVelocity = inVelocity; }
    void SetRotationVelocity(const QVVector& inRate) { mRotationVelocity = inRate; }
    void AddRotationVelocity(const QVVector& inRate) { mRotationVelocity = mRotationVelocity.Plus(inRate); }
    void AddLocalAcceleration(const QVVector& inAcceleration) { mLocalAcceleration = mLocalAcceleration.Plus(inAcceleration); }
    void AddCameraDelta(const QVVector& inAngles) { mCameraDelta = mCameraDelta.Plus(inAngles); }
    void SetDead(bool inDead) { mDead = inDead; }
    // Gamepad vibration goes through the input; actors ignore it.
    void SetVibration(const QVVector& inVibration);

    // --- queries ---
    // In a scene, and its player-control actor / its camera actor (the control actor when it
    // has none).
    bool IsPlayerControlled() const;
    bool IsPlayerCamera() const;
    // The local down vector as floats.
    QVVector GetLocalToPlanetVector() const;
    // The camera's look-at entity, and its contact point; null / false without camera or
    // look-at entity.
    QVEntity* GetLookAtEntity() const;
    bool GetLookAtEntityContact(QVContactPoint& outContact) const;
    // The camera's additional look-at check, when there is a camera.
    void CheckAdditionalLookAt();
    // True for the player-control actor; otherwise whether the line from the actor's centre to
    // the point (in the weapon's frame) meets nothing but the actor and the weapon.
    bool IsValidWeaponPos(QVEntity* inWeapon, const QVVector& inLocalPosition);

    // --- sensor objects ---
    // The sensor object child of the name (made when missing) at the offset with the range.
    void AddSensor(QVEnum inName, const QVVector& inOffset, float inRange);
    // The result of the sensor object child of the name; null when there is none.
    const QVSenseResult* GetSensorResult(QVEnum inName) const;
    QVSensorObject* FindSensorObject(QVEnum inName) const;

    // --- terrain guard and camera ---
    // The local down vector and planet distance from the current planet (FLT_MAX and (0, 0, -1)
    // without one).
    void UpdatePlanetDistance();
    // The scene gave the camera to another actor: the camera is marked for destruction and let
    // go.
    void ReleaseCamera();
    QVCameraEntity* GetCamera() const { return mpCamera.Get(); }

    // --- state ---
    const QVVector& GetLookRotation() const { return mLookRotation; }
    void SetLookRotation(const QVVector& inAngles) { mLookRotation = inAngles; }
    const QVVector& GetLocalAcceleration() const { return mLocalAcceleration; }
    const QVVector& GetCameraDelta() const { return mCameraDelta; }
    float GetVelocityControlA() const { return mVelocityControlA; }
    float GetVelocityControlB() const { return mVelocityControlB; }
    float GetGroundSpeed() const { return mGroundSpeed; }
    bool IsDead() const { return mDead; }
    const QVPreciseVector& GetLocalDownVector() const { return mLocalDown; }

protected:
    void OnLastRelease() override;

    QVSmartReference<QVCameraEntity> mpCamera;
    QVVector mMovementVelocity{0.0f, 0.0f, 0.0f};
    QVVector mRotationVelocity{0.0f, 0.0f, 0.0f};
    QVVector mLinearVelocity{0.0f, 0.0f, 0.0f};
    QVVector mAngularVelocity{0.0f, 0.0f, 0.0f};
    QVVector mLocalAcceleration{0.0f, 0.0f, 0.0f};
    QVVector mLookRotation{0.0f, 0.0f, 0.0f};
    float mVelocityControlA = 1.0f;
    float mVelocityControlB = 1.0f;
    float mGroundSpeed = 0.0f;
    bool mDead = false;
    QVVector mCameraDelta{0.0f, 0.0f, 0.0f};
    QVPreciseVector mLocalDown{0.0, 0.0, -1.0};
    double mPlanetDistance = FLT_MAX;

private:
    // The planet position moved onto the surface under it (the body with it); nothing without
    // a current planet.
    void PlaceOnSurface();
    // The actor's origin lies under the surface of its current planet.
    bool IsUnderSurface() const;

    // The actor rested on the terrain at its last update: on entering full simulation it is
    // put on the surface once.
    bool mWasResting = false;
    // Whether the last frame's update found the actor in full simulation (stage 7 or above).
    bool mWasSimulated = false;
};
