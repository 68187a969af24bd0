#include "platform/physics/QVKitCharacterContext.h"

#include "platform/physics/QVKitCharacterMath.h"

namespace
{
// The rise (m/s, away from the surface) below which a supported character in the air has landed.
// A body that rests on the ground without having fallen onto it (one just put into a world, whose
// first support check has no contacts yet) is pushed up by the solver's float noise, some
// 1e-5 m/s: tested against exactly 0 it would stay in the air, walking at the air's speed.
constexpr float QV_KIT_LANDING_RISE = 1e-3f;

// The velocity the input asks for: speed x (x R + y F), F the forward direction across up.
btVector3 TargetVelocity(const QVKitCharacterInput& inInput, const btVector3& inUp, float inSpeed)
{
    const btVector3 forward = QVKitSafeNormal(QVKitRemoveAxis(QVKitToBt(inInput.mForward), inUp));
    const btVector3 right = forward.cross(inUp);
    return (right * -inInput.mInputLR + forward * -inInput.mInputUD) * inSpeed;
}

btVector3 UnitUp(const QVKitCharacterInput& inInput)
{
    const btVector3 up = QVKitSafeNormal(QVKitToBt(inInput.mUp));
    return up.length2() > 0.0f ? up : btVector3(0.0f, 0.0f, 1.0f);
}
} // namespace

bool QVKitCharacterContext::UpdateOnGround(const QVKitCharacterInput& inInput, bool inMayLeave, QVKitVec3& outVelocity)
{
    if (inMayLeave && inInput.mSurface.mState != QVKitSurfaceState::Supported)
    {
        mState = QVKitCharacterState::InAir;
        return true;
    }
    if (inMayLeave && inInput.mWantJump)
    {
        mState = QVKitCharacterState::Jumping;
        return true;
    }
    const QVKitCharacterParams::Ground& ground = mParams.mOnGround;
    const float dt = inInput.mStepInfo.mDeltaTime;
    const btVector3 up = UnitUp(inInput);
    btVector3 normal = QVKitSafeNormal(QVKitToBt(inInput.mSurface.mNormal));
    if (normal.length2() == 0.0f)
        normal = up;
    btVector3 target = TargetVelocity(inInput, up, ground.mSpeed);
    if (ground.mHorizontalProjection)
    {
        // Along up onto the surface plane: the target keeps its horizontal part.
        const float normalUp = normal.dot(up);
        if (std::fabs(normalUp) > 1e-6f)
            target -= up * (target.dot(normal) / normalUp);
    }
    else
    {
        // Turned into the surface plane, keeping its length.
        target = QVKitSafeNormal(QVKitRemoveAxis(target, normal)) * target.length();
    }
    const btVector3 surfaceVelocity = QVKitToBt(inInput.mSurface.mVelocity);
    const btVector3 relative = QVKitToBt(inInput.mVelocity) - surfaceVelocity;
    const float relativeNormal = relative.dot(normal);
    btVector3 along = relative - normal * relativeNormal;
    along += QVKitClampLength((target - along) * ground.mGain, ground.mMaxAcceleration * dt);
    const btVector3 across = normal * (ground.mGroundHugging ? std::min(0.0f, relativeNormal) : relativeNormal);
    outVelocity = QVKitFromBt(surfaceVelocity + along + across + QVKitToBt(inInput.mGravity) * dt);
    return false;
}

bool QVKitCharacterContext::UpdateInAir(const QVKitCharacterInput& inInput, bool inMayLeave, QVKitVec3& outVelocity)
{
    const btVector3 up = UnitUp(inInput);
    const btVector3 velocity = QVKitToBt(inInput.mVelocity);
    const btVector3 surfaceVelocity = QVKitToBt(inInput.mSurface.mVelocity);
    if (inMayLeave && inInput.mSurface.mState == QVKitSurfaceState::Supported &&
        (velocity - surfaceVelocity).dot(up) <= QV_KIT_LANDING_RISE)
    {
        mState = QVKitCharacterState::OnGround;
        return true;
    }
    const QVKitCharacterParams::Air& air = mParams.mInAir;
    const float dt = inInput.mStepInfo.mDeltaTime;
    btVector3 horizontal = QVKitRemoveAxis(velocity, up);
    horizontal += QVKitClampLength((TargetVelocity(inInput, up, air.mSpeed) - horizontal) * air.mGain, air.mMaxAcceleration * dt);
    btVector3 result = horizontal + up * velocity.dot(up) + QVKitToBt(inInput.mGravity) * dt;
    if (inInput.mSurface.mState == QVKitSurfaceState::Sliding)
    {
        // A steep surface below takes the part of the velocity that goes into it: a fall turns
        // into a slide down it. Pushing into it must not turn into a climb: what the slope
        // takes never makes the character rise (or rise faster) than before.
        const btVector3 normal = QVKitSafeNormal(QVKitToBt(inInput.mSurface.mNormal));
        const float into = result.dot(normal);
        if (into < 0.0f)
        {
            const float riseBefore = std::max(0.0f, result.dot(up));
            result -= normal * into;
            const float rise = result.dot(up);
            if (rise > riseBefore)
                result -= up * (rise - riseBefore);
        }
    }
    outVelocity = QVKitFromBt(result);
    return false;
}

bool QVKitCharacterContext::UpdateJumping(const QVKitCharacterInput& inInput, bool inMayLeave, QVKitVec3& outVelocity)
{
    // Entered in this update: the jump itself. One update later the character is in the air.
    if (inMayLeave)
    {
        mState = QVKitCharacterState::InAir;
        return true;
    }
    const btVector3 up = UnitUp(inInput);
    const btVector3 velocity = QVKitToBt(inInput.mVelocity);
    const float gravity = QVKitToBt(inInput.mGravity).length();
    const float launch = QVKitToBt(inInput.mSurface.mVelocity).dot(up) + std::sqrt(2.0f * gravity * std::max(0.0f, mParams.mJumping.mJumpHeight));
    outVelocity = QVKitFromBt(QVKitRemoveAxis(velocity, up) + up * launch);
    return false;
}

bool QVKitCharacterContext::UpdateClimbing(const QVKitCharacterInput& inInput, bool inMayLeave, QVKitVec3& outVelocity)
{
    // Climbing needs a ladder, and none exist: it leaves for the air at once.
    if (inMayLeave)
    {
        mState = QVKitCharacterState::InAir;
        return true;
    }
    outVelocity = inInput.mVelocity;
    return false;
}
