#pragma once

#include "platform/physics/QVKitAction.h"
#include "platform/physics/QVKitCharacterBody.h"
#include "platform/physics/QVKitTypes.h"

#include <cstdint>

enum class QVKitCharacterState : uint8_t
{
    OnGround,
    InAir,
    Jumping,
    Climbing,
};

// The tuning of the four states and of the output filter. All zero until the controller writes
// them (it does before each update).
struct QVKitCharacterParams
{
    struct Ground
    {
        float mSpeed = 0.0f;
        float mMaxAcceleration = 0.0f;
        float mGain = 0.0f;
        // Drops the part of the relative velocity that leaves the surface.
        bool mGroundHugging = false;
        // The target is projected along up onto the surface plane; off: turned into the plane
        // keeping its length.
        bool mHorizontalProjection = false;
    } mOnGround;
    struct Air
    {
        float mSpeed = 0.0f;
        float mMaxAcceleration = 0.0f;
        float mGain = 0.0f;
    } mInAir;
    struct Jump
    {
        float mJumpHeight = 0.0f;
    } mJumping;
    struct Filter
    {
        float mGain = 0.0f;
        float mMaxVelocity = 0.0f;
        float mMaxAcceleration = 0.0f;
    } mFilter;
};

// One update's input. The target velocity is speed x (x R + y F) with x = -mInputLR,
// y = -mInputUD, F the forward direction without its up part (unit) and R = F x up.
struct QVKitCharacterInput
{
    float mInputLR = 0.0f;
    float mInputUD = 0.0f;
    bool mWantJump = false;
    QVKitVec3 mUp{0.0f, 0.0f, 1.0f};
    QVKitVec3 mForward{0.0f, 1.0f, 0.0f};
    bool mAtLadder = false; // no ladders exist: always false
    QVKitSurfaceInfo mSurface;
    QVKitStepInfo mStepInfo;
    QVKitVec3 mPosition;
    QVKitVec3 mVelocity;
    QVKitVec3 mGravity; // the character's own gravity (an acceleration)
};

// The character's movement state machine: OnGround, InAir, Jumping and Climbing, starting on
// the ground. Each update turns the input into the velocity to give the character body; at
// most one state change happens per update, and the state it changes to makes that update's
// velocity. Jumping lasts one update (the jump's velocity), then InAir. Plain data: used by
// its character's thread.
class QVKitCharacterContext
{
public:
    static QVKitCharacterContext* Create();
    void Destroy();

    QVKitCharacterState GetState() const { return mState; }
    QVKitCharacterParams& GetParams() { return mParams; }
    const QVKitCharacterParams& GetParams() const { return mParams; }

    // The velocity for the character body, after the state's rule and the filter (which
    // follows its last output; the first update starts from the input velocity).
    void Update(const QVKitCharacterInput& inInput, QVKitVec3& outVelocity);

private:
    QVKitCharacterContext() = default;
    ~QVKitCharacterContext() = default;
    // The states (QVKitCharacterStates.cpp). Each makes the velocity of the update from the
    // input, or, when inMayLeave and its rule says so, names the state to hand over to
    // (which then makes the velocity, without leaving in turn); true then.
    bool UpdateOnGround(const QVKitCharacterInput& inInput, bool inMayLeave, QVKitVec3& outVelocity);
    bool UpdateInAir(const QVKitCharacterInput& inInput, bool inMayLeave, QVKitVec3& outVelocity);
    bool UpdateJumping(const QVKitCharacterInput& inInput, bool inMayLeave, QVKitVec3& outVelocity);
    bool UpdateClimbing(const QVKitCharacterInput& inInput, bool inMayLeave, QVKitVec3& outVelocity);
    bool UpdateState(const QVKitCharacterInput& inInput, bool inMayLeave, QVKitVec3& outVelocity);

    QVKitCharacterParams mParams;
    QVKitCharacterState mState = QVKitCharacterState::OnGround;
    QVKitVec3 mPreviousOutput;
    bool mHasOutput = false;
};
