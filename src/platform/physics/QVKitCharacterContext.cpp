/*
 * Turns one update's input into a velocity in two stages. First the current state makes a
 * velocity, or names a successor that makes it in a second call without handing over again. Then a
 * filter moves its own last output toward that velocity, so the result also depends on earlier
 * updates.
 */
#include "platform/physics/QVKitCharacterContext.h"

#include "platform/physics/QVKitCharacterMath.h"

QVKitCharacterContext* QVKitCharacterContext::Create() { return new QVKitCharacterContext; }

void QVKitCharacterContext::Destroy() { delete this; }

bool QVKitCharacterContext::UpdateState(const QVKitCharacterInput& inInput, bool inMayLeave, QVKitVec3& outVelocity)
{
    switch (mState)
    {
    case QVKitCharacterState::OnGround:
        return UpdateOnGround(inInput, inMayLeave, outVelocity);
    case QVKitCharacterState::InAir:
        return UpdateInAir(inInput, inMayLeave, outVelocity);
    case QVKitCharacterState::Jumping:
        return UpdateJumping(inInput, inMayLeave, outVelocity);
    case QVKitCharacterState::Climbing:
        return UpdateClimbing(inInput, inMayLeave, outVelocity);
    }
    return false;
}

void QVKitCharacterContext::Update(const QVKitCharacterInput& inInput, QVKitVec3& outVelocity)
{
    QVKitVec3 velocity = inInput.mVelocity;
    // A state that hands over has named the next one; that one makes the velocity.
    if (UpdateState(inInput, true, velocity))
        UpdateState(inInput, false, velocity);

    // The filter follows its own last output toward the state's velocity.
    const QVKitCharacterParams::Filter& filter = mParams.mFilter;
    const btVector3 previous = QVKitToBt(mHasOutput ? mPreviousOutput : inInput.mVelocity);
    // From 0 toward 10 with gain 0.5 the change is 5, but a limit of 100 over 0.02 s cuts it to 2.
    // A jump's launch passes through this too.
    btVector3 out = previous + QVKitClampLength((QVKitToBt(velocity) - previous) * filter.mGain,
                                               filter.mMaxAcceleration * inInput.mStepInfo.mDeltaTime);
    out = QVKitClampLength(out, filter.mMaxVelocity);
    // A non-finite result must not be stored, since the next update starts from it.
    if (!QVKitIsFinite(QVKitFromBt(out)))
        out = previous;
    mPreviousOutput = QVKitFromBt(out);
    mHasOutput = true;
    outVelocity = mPreviousOutput;
}
