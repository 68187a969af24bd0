/*
 * Plans where and when a character's two feet step, from its position and velocity alone. Each
 * Step call first puts down a foot whose timer has run out, then derives speed factor, step time
 * and stride, may start a new step, and last advances the phase and the target. A foot therefore
 * lands on the target worked out by the call before, and a new step can start in the call that
 * ended the last one.
 */
#include "entities/components/animation/QVWalkControllerComponent.h"

#include "entities/entity/QVEntity.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

bool QVWalkControllerComponent::Init(QVEntity& ioCharacter)
{
    const QVScriptVar& script = ioCharacter.GetScript();
    mSpeedSlow = script.GetFloat("WalkControllerSpeedSlow", 0.0f);
    mSpeedQuick = script.GetFloat("WalkControllerSpeedQuick", 0.0f);
    mStepSlowTime = script.GetFloat("WalkControllerStepSlowTime", 0.5f);
    mStepQuickTime = script.GetFloat("WalkControllerStepQuickTime", 5.0f);
    mStepThreshold = script.GetFloat("WalkControllerStepThreshold", 0.5f);
    return true;
}

// Position and velocity must share one frame, because Step adds strides along the velocity to the
// position and compares the sum with the stored feet.
void QVWalkControllerComponent::Update(QVEntity& ioCharacter, float inSeconds)
{
    const QVVector velocity = ioCharacter.GetWorldDirForLocalVectorIn(ioCharacter.GetLocalVelocity(), ioCharacter.GetPlanet());
    Step(ioCharacter.GetWorldTranslate(), velocity, inSeconds);
}

void QVWalkControllerComponent::Step(const QVPreciseVector& inPosition, const QVVector& inVelocity, float inSeconds)
{
    // A step that has run its course puts its foot down; one per frame.
    if (mSteppingA && mStepTimerA >= 1.0f)
    {
        mFootA = mStepTarget;
        mStepTimerA = 0.0f;
        mPhase = 0.0f;
        mSteppingA = mSteppingB = false;
    }
    else if (mSteppingB && mStepTimerB >= 1.0f)
    {
        mFootB = mStepTarget;
        mStepTimerB = 0.0f;
        mPhase = 0.0f;
        mSteppingA = mSteppingB = false;
    }

    const float speed = inVelocity.Length();
    // At rest the direction is zero, which avoids dividing by zero and makes both ahead values
    // below 0, so no step starts.
    const QVVector direction = speed != 0.0f ? inVelocity.Times(1.0f / speed) : QVVector(0.0f, 0.0f, 0.0f);
    mSpeedFactor = QVRemapClamped(speed, mSpeedSlow, mSpeedQuick, 0.0f, 1.0f);
    const float stepTime = QVRemapClamped(mSpeedFactor, 0.0f, 1.0f, mStepSlowTime, mStepQuickTime);
    const float strideLength = stepTime / 2.5f * speed;
    const QVPreciseVector stride(direction.Times(strideLength));
    const QVPreciseVector directionPrecise(direction);

    // Feet that never stood anywhere stand where the character is.
    if (mFootA.IsZero())
        mFootA = inPosition;
    // The zero vector itself marks a foot as not yet placed; there is no separate flag.
    if (mFootB.IsZero())
        mFootB = inPosition;

    if (!IsStepping())
    {
        const QVPreciseVector desired = inPosition.Plus(stride);
        const QVPreciseVector lagA = desired.Minus(mFootA);
        const QVPreciseVector lagB = desired.Minus(mFootB);
        const double distA = lagA.Length(), distB = lagB.Length();
        const double aheadA = lagA.Dot(directionPrecise), aheadB = lagB.Dot(directionPrecise);
        // The foot farther from the desired place goes first, and a tie goes to A. With a
        // threshold of 0.5 and both places ahead, distances 0.8 and 0.6 start A, while 0.6 and 0.8
        // start B.
        if (aheadA > 0.0 && distA >= distB && distA > mStepThreshold)
            mSteppingA = true;
        else if (aheadB > 0.0 && distB > mStepThreshold)
            mSteppingB = true;
    }

    // A step of no duration (both step times set to 0) is over at once, rather than the phase
    // becoming infinite.
    if (stepTime > 0.0f)
        mPhase += inSeconds / stepTime;
    else
        mPhase = 1.0f;

    // The stepping foot heads between the walk direction and the way from the standing foot.
    const auto target = [&](const QVPreciseVector& inStanding) {
        // When the way from the standing foot matches the walk direction, the two halves add up to
        // one full stride ahead; when they are opposite they cancel and the target is the position
        // itself.
        const QVPreciseVector from = inPosition.Minus(inStanding).Unit();
        return inPosition.Plus(from.Plus(directionPrecise).Times(0.5 * strideLength));
    };
    if (mSteppingA)
    {
        // Worked out again on each call of the step, so the target follows a character that turns
        // or changes speed.
        mStepTarget = target(mFootB);
        mStepTimerA = mPhase;
    }
    else if (mSteppingB)
    {
        mStepTarget = target(mFootA);
        mStepTimerB = mPhase;
    }
    else
        mStepTarget = inPosition;
}
