/*
 * Poses a two-bone arm by choosing a world target for the hand and bending the arm toward it a
 * part of the way each frame. Update waits until Measure has the bone lengths, then takes the
 * target from the character's script (right arm) or from GetSwing and the walk phase (left arm).
 * Solve turns that target into angles, blends the stored angles toward them, writes them to the
 * entity and its joints, and posts the joints.
 */
#include "entities/components/animation/QVArmAnimComponent.h"

#include "entities/components/animation/QVBodyPart.h"
#include "entities/components/animation/QVWalkControllerComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityScriptValues.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cmath>

namespace
{
const QVEnum QV_ELBOW_NODE("ArmLower");
const QVEnum QV_HAND_NODE("Hand");

QVMatrix Multiply(const QVMatrix& inFirst, const QVMatrix& inSecond)
{
    QVMatrix product;
    QVMatrix4Multiply(product, inFirst, inSecond);
    return product;
}
} // namespace

bool QVArmAnimComponent::Init(QVEntity& ioArm)
{
    const QVScriptVar& script = ioArm.GetScript();
    mMoveSpeedFactor = script.GetFloat("ArmAnimMoveSpeedFactor", 10.0f);
    mRightArm = script.GetBool("ArmAnimRightArm", false);
    return true;
}

bool QVArmAnimComponent::Measure(QVEntity& ioArm)
{
    if (mMeasured)
        return true;
    QVObject* elbow = QVBodyPart::FindJoint(ioArm, QV_ELBOW_NODE);
    QVObject* hand = QVBodyPart::FindJointBelow(elbow, QV_HAND_NODE);
    if (!elbow || !hand)
        return false;
    mUpperLength = static_cast<float>(elbow->GetLocalTranslate().Length());
    mLowerLength = static_cast<float>(hand->GetLocalTranslate().Length());
    mReach = mUpperLength + mLowerLength;
    mMeasured = true;
    return true;
}

void QVArmAnimComponent::Update(QVEntity& ioArm, float inSeconds)
{
    if (!Measure(ioArm))
        return;
    QVCharacterActor* character = QVBodyPart::FindCharacter(ioArm);
    if (mRightArm)
    {
        QVBodyPart::SetLocalRotation(ioArm, QVMakeIdentityMatrix());
        QVBodyPart::Refresh(ioArm);
        if (!character)
            return;
        QVTransform held;
        if (QVScriptGetTransform(character->GetScript().CallMethod("GetHeldItemDesiredTransform"), held))
            Solve(ioArm, character->GetOrientation().Concat(held), inSeconds);
        return;
    }

    // A record is found only for a non-null character, so the code below uses the character
    // without checking it again.
    const QVWalkControllerComponent* walk = QVBodyPart::FindWalkController(ioArm, character);
    if (!walk)
        return;
    // The shoulder's frame: the parent's, moved to where the arm hangs.
    const QVObject* parent = ioArm.GetParent();
    // The arm's own orientation would not do here, since it still holds the turn Solve gave it
    // last frame.
    QVTransform shoulder = parent ? parent->GetOrientation() : QVTransform();
    if (parent)
        shoulder.mTranslation = shoulder.mTranslation.Plus(
            QVPreciseVector(QVVector(ioArm.GetLocalTranslate()).TransformNormal(shoulder.mRotation)));
    else
        shoulder.mTranslation = ioArm.GetLocalTranslate();

    // Step A runs the swing from -1 to 1 and step B back from 1 to -1, so each starts where the
    // other ended; with neither foot stepping it is 0.
    float swing = 0.0f;
    if (walk->mSteppingA)
        swing = QVRemapClamped(walk->mPhase, 0.0f, 1.0f, -1.0f, 1.0f);
    else if (walk->mSteppingB)
        swing = QVRemapClamped(walk->mPhase, 0.0f, 1.0f, 1.0f, -1.0f);
    Solve(ioArm, shoulder.Concat(GetSwing(swing, character->GetLocalVelocity())), inSeconds);
}

QVTransform QVArmAnimComponent::GetSwing(float inSwing, const QVVector& inVelocity) const
{
    const float speed = inVelocity.Length();
    const QVVector u = inVelocity.Unit();
    // Walking backwards swings the other way.
    const float swing = u.y < 0.0f ? -inSwing : inSwing;
    const float sideways = QVRemapClamped(inVelocity.x, -2.5f, 5.0f, 1.0f, 0.0f);
    const float pace = QVRemapClamped(speed, 2.0f, 10.0f, 0.2f, 1.0f);
    // In units of pi. At speed 6 the pace is 0.6, so straight ahead the arc runs from -0.6 (swing
    // -1) to 0 (swing 1); moving purely sideways it stays at the middle, -0.3.
    const float arc = QVRemapClamped(std::fabs(u.y) * swing, -1.0f, 1.0f, -pace, 0.0f);

    QVTransform swingTransform;
    swingTransform.SetYawPitchRoll(QV_HALF_PI, -sideways * QV_HALF_PI, 0.0f);
    swingTransform.PrependYawPitchRoll(arc * QV_PI, 0.0f, 0.0f);
    const float length = QVRemapClamped(speed, 2.0f, 10.0f, 0.9f, 0.75f) * mReach;
    swingTransform.SetTranslate(swingTransform.Transform(QVVector(0.0f, length, 0.0f)));
    return swingTransform;
}

void QVArmAnimComponent::Solve(QVEntity& ioArm, const QVTransform& inTarget, float inSeconds)
{
    QVObject* elbow = QVBodyPart::FindJoint(ioArm, QV_ELBOW_NODE);
    QVObject* hand = QVBodyPart::FindJointBelow(elbow, QV_HAND_NODE);
    if (!elbow || !hand)
        return;
    // The target is measured from an unturned shoulder, which makes the angles below absolute;
    // without the reset and refresh, last frame's turn would be counted in.
    QVBodyPart::SetLocalRotation(ioArm, QVMakeIdentityMatrix());
    QVBodyPart::Refresh(ioArm);

    const QVTransform relative = ioArm.GetOrientation().GetTransformTo(inTarget);
    const QVVector offset(relative.mTranslation);
    const float distance = std::min(offset.Length(), mReach);
    // A target on the shoulder itself has no direction: the arm keeps its aim.
    const QVVector aim = offset.IsZero() ? mDirection : QVDirectionToAngles(offset.Unit());
    // Each angle faces the side passed first. With bones of 3 and 4 and a distance of 5 the elbow
    // is a right angle; at full reach it is pi and the shoulder angle is 0.
    const float shoulderTarget = QVTriangleAngle(mLowerLength, mUpperLength, distance);
    const float elbowTarget = QVTriangleAngle(distance, mLowerLength, mUpperLength);

    const float k = std::min(mMoveSpeedFactor * inSeconds, 0.33f);
    mDirection = mDirection.Interpolate(aim, k);
    mShoulderAngle += k * (shoulderTarget - mShoulderAngle);
    mElbowAngle += k * (elbowTarget - mElbowAngle);

    const float side = mRightArm ? 1.0f : -1.0f;
    QVBodyPart::SetLocalRotation(
        ioArm, Multiply(QVMakeRotationMatrix(-mShoulderAngle * side, 0.0f, 0.0f), QVMakeRotationMatrix(mDirection)));
    // An elbow angle of pi leaves the arm straight. At pi/2 the yaw is pi/2 on the right and 3
    // pi/2, the same as -pi/2, on the left, so the arms bend as mirror images.
    elbow->GetLocalTransform().SetYawPitchRoll(QV_PI - mElbowAngle * side, 0.0f, 0.0f);
    // Reset so that the turn to the target is measured from the hand's rest pose and does not pile
    // up over the frames.
    hand->GetLocalTransform().SetRotation(QVMakeIdentityMatrix());
    QVBodyPart::Refresh(ioArm);

    // The hand turns toward the target's own orientation.
    const QVTransform toTarget = QVBodyPart::GetJointWorld(ioArm, *hand).GetTransformTo(inTarget);
    mHandAngles = mHandAngles.Interpolate(toTarget.GetYawPitchRoll(), k);
    QVTransform turn;
    turn.SetYawPitchRoll(mHandAngles);
    turn.SetScale(toTarget.GetScale());
    hand->SetLocalTransform(hand->GetLocalTransform().Concat(turn));

    QVBodyPart::PostJoint(ioArm, *elbow);
    QVBodyPart::PostJoint(ioArm, *hand);
}
