/*
 * Places a foot in the world and bends a two-bone leg to reach it. Once Measure has the bone
 * lengths, Update finds the character and its walk record and hands over to UpdateOnGround or
 * UpdateInAir. Each builds a target for the sole and an extension, the share of the hip-to-target
 * distance to use, and passes both to Solve. Solve blends the stored angles toward the solution,
 * so they carry over between walking and dangling, and posts the knee and foot.
 */
#include "entities/components/animation/QVLegAnimComponent.h"

#include "entities/components/animation/QVBodyPart.h"
#include "entities/components/animation/QVWalkControllerComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRandom.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/math/QVSimplexNoise1D.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const QVEnum QV_KNEE_NODE("LegLower");
const QVEnum QV_FOOT_NODE("Foot");
// The foot's pitch while the legs dangle: turned almost over, toes down.
constexpr float QV_DANGLING_FOOT_PITCH = 2.984513f;

QVMatrix MultiplyLegMatrices(const QVMatrix& inFirst, const QVMatrix& inSecond)
{
    QVMatrix product;
    QVMatrix4Multiply(product, inFirst, inSecond);
    return product;
}

// The character's rotation with the translation.
QVTransform Place(const QVCharacterActor& inCharacter, const QVPreciseVector& inTranslation)
{
    QVTransform place;
    place.SetRotation(inCharacter.GetLocalTransform().GetRotation());
    place.SetTranslate(inTranslation);
    return place;
}
} // namespace

bool QVLegAnimComponent::Init(QVEntity& ioLeg)
{
    const QVScriptVar& script = ioLeg.GetScript();
    // The keys are spelled so in every script that sets them.
    mShortStride = script.GetFloat("LegAnimStepExtentionShortStride", 0.8f);
    mLongStride = script.GetFloat("LegAnimStepExtentionLongStride", 0.5f);
    mFootLiftTime = script.GetFloat("LegAnimFootLiftTime", 0.5f);
    mFootLiftAmount = script.GetFloat("LegAnimFootLiftAmount", -1.0f);
    mFootExtendTime = script.GetFloat("LegAnimFootExtendTime", 0.8f);
    mFootExtendAmount = script.GetFloat("LegAnimFootExtendAmount", 0.25f);
    mFootToPalm = QVTransform();
    mFootToPalm.SetTranslate(script.GetVector("LegAnimFootToPalm", QVVector(0.0f, 0.0f, 0.0f), true));
    mRightLeg = script.GetBool("LegAnimRightLeg", false);
    return true;
}

bool QVLegAnimComponent::Measure(QVEntity& ioLeg)
{
    if (mMeasured)
        return true;
    QVObject* knee = QVBodyPart::FindJoint(ioLeg, QV_KNEE_NODE);
    QVObject* foot = QVBodyPart::FindJointBelow(knee, QV_FOOT_NODE);
    if (!knee || !foot)
        return false;
    mUpperLength = static_cast<float>(knee->GetLocalTranslate().Length());
    mLowerLength = static_cast<float>(foot->GetLocalTranslate().Length());
    mTotalLength = mUpperLength + mLowerLength;
    // Only the sideways part is kept: it sets the left and right foot apart when added to the step
    // target the legs share.
    mHipOffset = QVVector(static_cast<float>(ioLeg.GetLocalTranslate().x), 0.0f, 0.0f);
    // A random start in the noise keeps legs from dangling in step with each other.
    mNoiseTime = 100.0f * QVRandom::DrawToUnitFloat(GetHost().DrawRandom());
    mMeasured = true;
    return true;
}

float QVLegAnimComponent::GetExtension(float inStepTime, float inSpeedFactor) const
{
    const float stride = QVRemapClamped(inSpeedFactor, 0.0f, 1.0f, mShortStride, mLongStride);
    // The sine is 0 at both ends of the step and 1 in its middle. At speed factor 0.5 the default
    // stride is 0.65, so the extension goes 1, 0.65, 1; past phase 1 the sine is negative and the
    // clamp holds it at 1.
    return QVRemapClamped(std::sin(QV_PI * inStepTime), 1.0f, 0.0f, stride, 1.0f);
}

float QVLegAnimComponent::GetFootLift(float inStepTime) const
{
    // Three straight pieces that meet at their ends, provided the lift time is below the extend
    // time and both lie between 0 and 1. With the defaults the pitch is -0.5 at phase 0.25, -1 at
    // 0.5, 0.25 at 0.8 and 0.125 at 0.9.
    if (inStepTime < mFootLiftTime)
        return QVRemapClamped(inStepTime, 0.0f, mFootLiftTime, 0.0f, mFootLiftAmount);
    if (inStepTime < mFootExtendTime)
        return QVRemapClamped(inStepTime, mFootLiftTime, mFootExtendTime, mFootLiftAmount, mFootExtendAmount);
    return QVRemapClamped(inStepTime, mFootExtendTime, 1.0f, mFootExtendAmount, 0.0f);
}

void QVLegAnimComponent::Update(QVEntity& ioLeg, float inSeconds)
{
    if (!Measure(ioLeg))
        return;
    QVCharacterActor* character = QVBodyPart::FindCharacter(ioLeg);
    const QVWalkControllerComponent* walk = QVBodyPart::FindWalkController(ioLeg, character);
    if (!walk)
    {
        // A character that is merely below the walk controller's stage is passed over quietly; the
        // leg keeps its last pose.
        if (!QVBodyPart::IsMissingWalkControllerAFault(ioLeg, character))
            return;
        char id[16];
        std::snprintf(id, sizeof(id), "%u", character ? character->GetID().GetValue() : 0u);
        QV_REPORT_ERROR(QVString("Updating Leg Component with no Walk Controller for Character ID: ") + id);
        return;
    }
    if (character->IsInAir())
        UpdateInAir(ioLeg, *character, inSeconds);
    else
        UpdateOnGround(ioLeg, *character, *walk, inSeconds);
}

void QVLegAnimComponent::UpdateOnGround(QVEntity& ioLeg, QVCharacterActor& ioCharacter,
                                        const QVWalkControllerComponent& inWalk, float inSeconds)
{
    const float t = mRightLeg ? inWalk.mStepTimerA : inWalk.mStepTimerB;
    const float extension = GetExtension(t, inWalk.mSpeedFactor);
    const QVPreciseVector hip(ioCharacter.GetWorldDirForLocalVectorIn(mHipOffset, ioLeg.GetPlanet()));
    mFootTarget = inWalk.mStepTarget.Plus(hip);
    // The start point moves only when the step is done, or while it is still zero and so not yet
    // set. During a step it stays put, so at phase 0.25 the foot is a quarter of the way from the
    // old place to the new one.
    if (t >= 1.0f || mPlanted.IsZero())
        mPlanted = inWalk.mStepTarget.Plus(hip);
    const QVPreciseVector foot = mPlanted.Interpolate(mFootTarget, static_cast<double>(t));

    QVTransform target = Place(ioCharacter, foot);
    target.PrependYawPitchRoll(0.0f, GetFootLift(t), 0.0f);
    Solve(ioLeg, target, inSeconds, extension);
}

void QVLegAnimComponent::UpdateInAir(QVEntity& ioLeg, QVCharacterActor& ioCharacter, float inSeconds)
{
    mNoiseTime += inSeconds;
    const float n = mNoiseTime;
    // The two noise reads lie 100 apart so that spread and extension vary independently. Spread
    // places the feet at 1 to 4 times their normal sideways offset.
    const float spread = QVRemapClamped(QVSimplexNoise1D(n), -0.5f, 0.5f, 1.0f, 4.0f);
    const float extension = QVRemapClamped(QVSimplexNoise1D(n + 100.0f), -0.5f, 0.5f, 0.65f, 0.85f);
    // The feet trail the body's motion and never rise far.
    QVVector trail = ioCharacter.GetLocalVelocity().Times(-0.1f);
    // Falling at 10 would put the feet 1 above the body's origin; the cap makes that 0.1. Rising
    // at 5 lets them hang 0.5 below.
    trail.z = std::min(trail.z, 0.1f);
    const QVVector offset = ioCharacter.GetWorldDirForLocalVectorIn(trail.Plus(mHipOffset.Times(spread)), ioLeg.GetPlanet());
    const QVPreciseVector foot = ioCharacter.GetWorldTranslate().Plus(QVPreciseVector(offset));

    QVTransform target = Place(ioCharacter, foot);
    target.PrependYawPitchRoll(0.0f, QV_DANGLING_FOOT_PITCH, 0.0f);
    Solve(ioLeg, target, inSeconds, extension);
}

void QVLegAnimComponent::Solve(QVEntity& ioLeg, const QVTransform& inTarget, float inSeconds, float inExtension)
{
    QVObject* knee = QVBodyPart::FindJoint(ioLeg, QV_KNEE_NODE);
    QVObject* foot = QVBodyPart::FindJointBelow(knee, QV_FOOT_NODE);
    if (!knee || !foot)
        return;
    QVBodyPart::SetLocalRotation(ioLeg, QVMakeIdentityMatrix());
    QVBodyPart::Refresh(ioLeg);

    QVTransform relative = ioLeg.GetOrientation().GetTransformTo(inTarget);
    // Only the distance is scaled, so the sole's orientation stays as asked. The inverse offset
    // then leads from the sole back to the foot joint, which is the point the two bones must
    // reach.
    relative.mTranslation = relative.mTranslation.Times(static_cast<double>(inExtension));
    const QVTransform joint = relative.Concat(mFootToPalm.Invert());
    const QVVector offset(joint.mTranslation);
    const float distance = std::min(offset.Length(), mTotalLength);
    // A target on the hip itself has no direction: the leg keeps its aim. The hanging
    // direction (-z) is measured as forward.
    const QVVector dir = offset.Unit();
    const QVVector aim = offset.IsZero() ? mDirection : QVDirectionToAngles(QVVector(dir.x, -dir.z, dir.y));
    const float hipTarget = QVTriangleAngle(mLowerLength, mUpperLength, distance);
    const float kneeTarget = QVTriangleAngle(distance, mLowerLength, mUpperLength);

    // The cap applies from about 0.011 s a frame, so at 60 frames a second k is a steady 0.33.
    const float k = std::min(30.0f * inSeconds, 0.33f);
    mDirection = mDirection.Interpolate(aim, k);
    mHipAngle += k * (hipTarget - mHipAngle);
    mKneeAngle += k * (kneeTarget - mKneeAngle);

    const QVMatrix footRest = QVMakeRotationMatrix(0.0f, QV_HALF_PI, 0.0f);
    // The last factor undoes the swap of axes made for the aim: a target straight below has aim 0,
    // and the quarter turn down points the leg at it. The hip bend comes before the aim so that
    // the knee's plane turns with the leg.
    QVBodyPart::SetLocalRotation(ioLeg, MultiplyLegMatrices(MultiplyLegMatrices(QVMakeRotationMatrix(0.0f, mHipAngle, 0.0f), QVMakeRotationMatrix(mDirection)),
                                                 QVMakeRotationMatrix(0.0f, -QV_HALF_PI, 0.0f)));
    // A straight knee is pi and gives pitch 0; a right angle gives -pi/2, against the hip's
    // positive bend, which brings the foot back onto the line to the target.
    knee->GetLocalTransform().SetYawPitchRoll(0.0f, mKneeAngle - QV_PI, 0.0f);
    // The quarter turn up cancels the leg's quarter turn down, so the foot is level under a
    // straight, hanging leg. It must be set before the refresh, since the pitch below is measured
    // from this rest pose.
    foot->GetLocalTransform().SetRotation(footRest);
    QVBodyPart::Refresh(ioLeg);

    // Only the pitch is taken from the target; the foot's yaw and roll follow from the leg.
    const float pitch = QVBodyPart::GetJointWorld(ioLeg, *foot).GetTransformTo(inTarget).GetYawPitchRoll().y;
    mFootPitch += k * (pitch - mFootPitch);
    foot->GetLocalTransform().SetRotation(MultiplyLegMatrices(QVMakeRotationMatrix(0.0f, mFootPitch, 0.0f), footRest));

    QVBodyPart::PostJoint(ioLeg, *knee);
    QVBodyPart::PostJoint(ioLeg, *foot);
}
