#pragma once

#include <cstdint>

#include "entities/entity/actors/QVMoverTuning.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"

class QVEntity;
class QVVehicleActor;
struct QVSenseResult;

// The AI steering of a vehicle. Scripts fill its fields (move type, move target, face target,
// tuning values), call Update and read back the moving vector (thrust in the vehicle's frame),
// the facing vector (where the nose should turn) and the movement lock (0 to 1 braking), or the
// combined desired velocity; the engine itself never runs it. Every move type but NONE ends in
// obstacle avoidance through the owner's "AVOIDANCE_SENSOR" and "PROXIMITY_SENSOR" and an
// optional script delegate.
//
// Vectors are in the owner's own frame (x side, y forward, z up). Gameplay thread only.
class QVVehicleMover : public QVRefObject, public QVMoverTuning
{
public:
    // Move types ("MoveType").
    static constexpr int32_t QV_MOVE_GOTO = 0;
    static constexpr int32_t QV_MOVE_GOTO_STRAFE = 1;
    static constexpr int32_t QV_MOVE_FACING = 2;
    static constexpr int32_t QV_MOVE_ORBIT = 3;
    static constexpr int32_t QV_MOVE_ORBIT_STRAFE = 4;
    static constexpr int32_t QV_MOVE_FORMATION = 5;
    static constexpr int32_t QV_MOVE_NONE = 6;

    // Contacts at or beyond this distance from a non-projectile are not steered around.
    static constexpr float QV_AVOIDANCE_DISTANCE = 100.0f;
    // The movement lock while turning aside from a near obstacle.
    static constexpr float QV_AVOIDANCE_LOCK = 0.85f;

    // Reset; the owner is set by the vehicle that makes the mover.
    QVVehicleMover();
    ~QVVehicleMover() override;
    QVVehicleMover(const QVVehicleMover&) = delete;
    QVVehicleMover& operator=(const QVVehicleMover&) = delete;

    // Every field with a reset value takes it; the owner and the random state stay.
    void Reset();
    // One steering step of inDeltaTime seconds for the move type. A missing target ends the
    // step at once with the results unchanged.
    void Update(float inDeltaTime);

    // "MoveType" as text: "GOTO" .. "FORMATION", "NONE". Writing takes exactly the first six
    // names; any other text (also "NONE") leaves the move type as it is.
    const char* GetMoveTypeName() const;
    void SetMoveTypeName(const char* inName);

    // The moving vector turned by the yaw and pitch of the facing vector, times the move speed.
    QVVector GetDesiredVelocity() const;

    const QVVector& GetMovingVector() const { return mMovingVector; }
    const QVVector& GetFacingVector() const { return mFacingVector; }
    float GetMovementLock() const { return mMovementLock; }
    bool GetClutch() const { return mClutch; }
    QVVehicleActor* GetOwner() const { return mpOwner; }
    void SetOwner(QVVehicleActor* inOwner) { mpOwner = inOwner; }

    // One sense result handled as the last step of a steering does with each sensor's result.
    void HandleSenseResult(const QVSenseResult& inResult);

    // Hands a sense result to the avoidance delegate's "HandleAvoidanceSensation" (delegate
    // first). The script bindings install the call that passes the result as a
    // QVSystemSenseResult; until they do, the delegate is called with nil for it. Set once on
    // the main thread before scripts run.
    using SensationCaller = void (*)(const QVScriptVar& inDelegate, const QVSenseResult& inResult);
    static void SetSensationCaller(SensationCaller inCaller);

    // --- the script-visible fields (with the shared tuning's): scripts read and write them
    // directly, unchecked ---
    int32_t mMoveType = QV_MOVE_NONE;
    float mMinHeight0 = 0.0f;
    float mMinHeight1 = 0.0f;
    float mMinHeightAvoidanceFactor = 0.0f;
    QVVector mRandomDirection;
    QVVector mRandomVector;
    float mRandomChange = 0.0f;
    float mRandomFactor = 0.0f;
    float mMoveSpeed = -1.0f;

protected:
    void OnLastRelease() override;

private:
    void UpdateApproach(float inDeltaTime);
    void UpdateFacing(float inDeltaTime);
    void UpdateOrbit(float inDeltaTime);
    void UpdateFormation(float inDeltaTime);
    // The random direction wanders by the random change; the random vector is it with a forward
    // bias of 1.5, times the random factor.
    void UpdateRandom(float inDeltaTime);
    void SteerNoseFirst(const QVVector& inDirection, float inDistance);
    void SteerStrafe(const QVVector& inDirection, float inDistance);
    void Avoid();
    // The lead time for a distance: distance / projectile speed; 0 for a projectile speed of 0.
    float LeadTime(float inDistance) const;

    QVVehicleActor* mpOwner = nullptr;
    QVVector mMovingVector{0.0f, 1.0f, 0.0f};
    QVVector mFacingVector{0.0f, 1.0f, 0.0f};
    float mMovementLock = 0.0f;
};
