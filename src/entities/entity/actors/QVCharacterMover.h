#pragma once

#include <cfloat>
#include <cstdint>

#include "entities/entity/actors/QVMoverTuning.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"

class QVCharacterActor;
class QVEntity;

// The steering of a non-player character. Scripts hand it a state table (a move target, a face
// target and tuning values); every fixed step its character runs Update and reads back the
// moving vector (the local movement velocity to ask the controller for) and the facing vector
// (the local direction to turn toward). GOTO walks forward and turns toward the move target;
// FACING strafes relative to the move target while facing the face target. Obstacles are
// avoided through the character's proximity sensor, and the jetpack can fire in random bursts.
//
// Vectors are in the owner's own frame (x side, y forward, z up). The mover is a member of its
// character and lives exactly as long as it; scripts reach it through the character. Gameplay
// thread only.
class QVCharacterMover : public QVRefObject, private QVMoverTuning
{
public:
    // Move types ("MoveType").
    static constexpr int32_t QV_MOVE_GOTO = 0;
    static constexpr int32_t QV_MOVE_FACING = 1;

    // Reset, with the owner given (the character that embeds the mover).
    explicit QVCharacterMover(QVCharacterActor* inOwner);
    ~QVCharacterMover() override;
    QVCharacterMover(const QVCharacterMover&) = delete;
    QVCharacterMover& operator=(const QVCharacterMover&) = delete;

    // --- what scripts call ---
    // Every field back to its reset value; the owner, the debug flag, the jetpack's timer and
    // burst counter, the avoidance vector, the last target direction and distance and the
    // arrival stay.
    void Reset();
    // Reads the state table: nil resets; a table changes what it names, except that a missing
    // "MoveType", "MoveTargetID" or "JetpackEnabled" resets those three; anything else changes
    // nothing. An unknown move type is reported and the other keys are still read.
    void SetState(const QVScriptVar& inState);

    // --- what the owner calls each fixed step ---
    // One steering step of inDeltaTime seconds: arrival, the move type's update, the jetpack
    // timer.
    void Update(float inDeltaTime);
    const QVVector& GetMovingVector() const { return mMovingVector; }
    const QVVector& GetFacingVector() const { return mFacingVector; }
    // The speed share of the last GOTO step toward the move target (0 within radius speed 0,
    // 1 from radius speed 1 on); 0 in FACING and without a target.
    float GetArrival() const { return mArrival; }
    float GetMovementLock() const { return mMovementLock; }
    // The jetpack fires while it is enabled and its burst timer has it on.
    bool IsJetpackEnabled() const { return mJetpackEnabled; }
    bool GetJetpackOn() const { return mJetpackOn; }
    // One avoidance step with a proximity sensor's readings (Update takes them from the owner's
    // sensor while avoidance is on): nothing sensed (zero direction or no proximity) clears the
    // avoidance vector; GOTO turns the facing vector to one side, chosen from the direction's
    // sideways part the first time and kept while anything is sensed; FACING moves along it.
    void Avoid(const QVVector& inAvoidance, float inProximity);

    // --- state ---
    QVCharacterActor* GetOwner() const { return mpOwner; }
    void SetOwner(QVCharacterActor* inOwner) { mpOwner = inOwner; }
    int32_t GetMoveType() const { return mMoveType; }
    QVID GetMoveTargetID() const { return mMoveTargetID; }
    QVID GetFaceTargetID() const { return mFaceTargetID; }
    const QVVector& GetAvoidanceVector() const { return mAvoidanceVector; }
    const QVVector& GetRandomDirection() const { return mRandomDirection; }
    const QVScriptVar& GetAvoidanceDelegate() const { return mAvoidanceDelegate; }

protected:
    // Nothing: the mover is a member of its character, never freed on its own.
    void OnLastRelease() override;

private:
    // The two move types' steps and their shared parts.
    void UpdateGoto(float inDeltaTime);
    void UpdateFacing(float inDeltaTime);
    // A new random direction when the last one has decayed below length 0.1; then its decay.
    void UpdateRandomDirection(float inDeltaTime);
    // The unit direction to the target's point at the offset, predicted ahead by the lead time
    // (two passes when leading), and the gap between both bounding spheres; needs the owner.
    void Track(const QVEntity& inTarget, const QVVector& inOffset, QVVector& outDirection, float& outDistance) const;
    // Beyond the too-far distance the part of the moving vector pointing away from the target
    // shrinks, then reverses.
    void ApplyTooFar();
    // Steers away from what the owner's proximity sensor reports; nothing without one.
    void Avoid();

    QVCharacterActor* mpOwner = nullptr;
    int32_t mMoveType = QV_MOVE_GOTO;
    QVVector mTargetDirection;
    float mTargetDistance = 0.0f;
    float mTooFarDistanceIn = FLT_MAX;
    float mTooFarDistanceOut = FLT_MAX;
    QVVector mRandomDirRange{1.0f, 1.0f, 0.0f};
    float mRandomDirYOffset = 1.0f;
    float mRandomDirDecay = 0.5f;
    QVVector mRandomDirection;
    QVVector mRandomVector;
    float mRandomFactor = 0.0f;
    bool mJetpackEnabled = false;
    float mJetpackTimer = 0.0f;
    float mJetpackCounter = 0.0f;
    bool mJetpackOn = false;
    QVVector mAvoidanceVector;
    float mMovementSpeedMult = 1.0f;
    QVVector mMovingVector{0.0f, 1.0f, 0.0f};
    QVVector mFacingVector{0.0f, 1.0f, 0.0f};
    float mMovementLock = 0.0f;
    float mArrival = 0.0f;
    bool mDebug = false;
};
