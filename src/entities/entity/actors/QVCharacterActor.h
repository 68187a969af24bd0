#pragma once

#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVCharacterMover.h"
#include "entities/physics/actor/QVChairSitter.h"
#include "entities/physics/actor/QVPhysicsActor.h"
#include "entities/physics/sensors/QVSensor.h"
#include "entities/physics/sensors/QVVisionSensor.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVID.h"
#include "runtime/text/QVString.h"

#include <vector>

// The save tag of character actors.
inline const QVEnum QV_SAVE_TAG_CHARACTER{"CHARACTER"};

// The walking character: the player (the entity named "QVPlayer") and every non-player
// character. It owns a character controller, a vision sensor, a proximity sensor for avoidance
// and an embedded mover. The player's controller is driven by the script's velocities, a
// non-player character's by its mover; the actor feeds the controller each frame and each fixed
// step, keeps the look rotation and camera in step with it, places the sensors and sits in
// chairs. Gameplay thread only.
class QVCharacterActor : public QVActor, public QVChairSitter
{
public:
    // The name that marks the player's character.
    static constexpr const char* QV_PLAYER_NAME = "QVPlayer";

    QVCharacterActor();
    ~QVCharacterActor() override;

    // --- node and entity overrides ---
    // Per frame: the locked turn into the look rotation and the seat's pull, then the actor's
    // update; the player's own body is not drawn in first person.
    void Update() override;
    QVEnum GetSaveTag() const override;
    // "ChairID" before the entity's keys; decoding restores the seat lock.
    void Encode(QVSLTable& ioTable, const QVEncodeContext& inContext) override;
    void Decode(const QVSLTable& inTable) override;
    // The chair identifier before the entity's text; loading restores the seat lock.
    void Save(QVStream& ioStream) override;
    void Load(QVStream& ioStream) override;
    // The actor's, then the non-player flag (the name is not "QVPlayer"), "LookSpeed" and
    // "LookEaseLimit".
    void InitFromScript() override;
    // Once per frame before the fixed steps: the player's turn rate to the controller.
    void UpdateEntity(float inDeltaTime) override;
    // Every fixed step: a non-player character's mover, the controller's step (or the
    // kinematic velocities without one), the vision sensor placed.
    void FixedUpdate() override;
    // The actor's watch table, "Type" "CharacterActor".
    void ToScript(QVScriptVar& ioTable) override;
    // The sensors placed and the controller made (once); the controller is the physics object
    // while physics is not disabled.
    void CreatePhysics() override;
    // The controller's box while it is in a world, else (-0.5, -0.5, 0) .. (0.5, 0.5, 1.8).
    void GetLocalBounds(QVVector& outMin, QVVector& outMax) override;
    // The camera at "CameraOffset", lowered while crouching, then the actor's.
    void UpdateCamera() override;
    // Both sensors placed again.
    void OnBecameCameraActor() override;
    // The generation context is told the walk mode.
    void OnBecameControlActor() override;
    QVCharacterActor* AsCharacterActor() override { return this; }
    bool IsCharacterActor() const override { return true; }

    // --- what the chair listener asks (QVChairSitter) ---
    bool IsScenePlayer() const override;
    QVID GetControllerChairID() const override;
    // The chair to sit in (null: none).
    void SetCurrentChair(QVEntity* inChair) override;

    // --- what scripts call ---
    QVCharacterMover& GetCharacterMover() { return mMover; }
    const QVCharacterMover& GetCharacterMover() const { return mMover; }
    // The mover's SetState.
    void SetMoveState(const QVScriptVar& inState);
    // The mover's arrival when the entity is its move target, else 0 (also for null).
    float GetMovementArrival(const QVEntity* inEntity) const;
    // "NONE" without a controller in a world, "IN AIR" in the air, "ON GROUND" otherwise.
    QVString GetCharacterPhysicsContext() const;
    // A jump is requested whatever the argument.
    void SetWantsJump(bool inWants);
    void SetWantsCrouch(bool inWants);
    // A change re-reads the controller's keys.
    void SetRunning(bool inRunning);
    // The proximity sensor's parameters.
    void SetAvoidance(bool inEnabled, float inLength, float inRadius);
    void DisableAvoidanceForTargetID(QVID inID);
    // The ignore list becomes the numbers at 1, 2, ... of the table.
    void DisableAvoidanceForTargetIDs(const QVScriptVar& inIDs);
    // The entity is in the vision sensor's visible list.
    bool IsSeeing(QVID inID) const;
    // Answers as IsSeeing.
    bool IsSightTargetBlocked(QVID inID) const;
    // The player when seen, else the first seen entity that still exists; null when none.
    QVEntity* GetAttentionEntity() const;
    // The chair to sit in, else the controller's chair; null when none exists.
    QVEntity* GetCurrentChair() const;
    // The controller sits down in the entity's chair at its next step.
    void ForceSitInChair(QVEntity* inChair);
    // The controller is in its jetpack mode.
    bool GetMovementModeJetpack() const;

    // --- what the controller and other components call ---
    // Moves under the chair, facing along it (the yaw goes into the look rotation); null: back
    // under the planet of the current parent.
    void AttachToChair(QVEntity* inChair);
    // The controller's context is in the air.
    bool IsInAir() const;
    // The entity is in the vision sensor's visible list.
    bool IsSeeingEntity(QVID inID) const;
    // The vision sensor made when missing and hung under the camera or the "Head" child (taken
    // off while physics is disabled).
    void UpdateVisionSensor();
    // The proximity sensor made when missing and hung under a non-player character with
    // physics (taken off otherwise).
    void UpdateProximitySensor();

    // --- state ---
    QVPhysicsActor* GetActorPhysics() const { return mrActorPhysics.Get(); }
    QVVisionSensor* GetVisionSensor() const { return mrVisionSensor.Get(); }
    QVSensor* GetProximitySensor() const { return mrProximitySensor.Get(); }
    // The chair to sit in (set by the chair listener and ForceSitInChair); none when 0.
    QVID GetChairToSit() const { return mChairID; }
    bool IsNonPlayer() const { return mNonPlayer; }
    float GetLookSpeed() const { return mLookSpeed; }
    float GetLookEaseLimit() const { return mLookEaseLimit; }
    float GetCameraHeightFactor() const { return mCameraHeightFactor; }

    // A non-player character's turn rate eased per component: a component above the limit in
    // size passes, a smaller one c becomes c x |c| / limit. A limit of 0 or below leaves the
    // rate as it is (it would divide by zero).
    static QVVector EaseLookRate(const QVVector& inRate, float inLimit);

protected:
    // The controller must have left its world; then it is let go.
    void OnLastRelease() override;

private:
    // The controller exists and is in a physics world.
    bool IsControllerInWorld() const;
    // Seated in the chair that is the parent: the controller's seat lock comes back.
    void RestoreSeatLock();
    // Per frame: the body parts' views are off while this character is the player's camera
    // (first person) or has left its body (its physics switched off: it rides in a vehicle), on
    // otherwise (QVCharacterActorBody.cpp).
    void UpdateOwnBodyShown();

    QVSmartReference<QVPhysicsActor> mrActorPhysics;
    QVSmartReference<QVVisionSensor> mrVisionSensor;
    QVSmartReference<QVSensor> mrProximitySensor;
    QVCharacterMover mMover;
    bool mNonPlayer = false;
    float mLookSpeed = 1.0f;
    float mLookEaseLimit = 0.1f;
    float mCameraHeightFactor = 1.0f;
    QVID mChairID = QVID::None();
    // The child entities whose views are switched off for the first-person view.
    std::vector<QVID> mHiddenBodyParts;
};
