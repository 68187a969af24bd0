#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/math/QVTransform.h"

class QVEntity;

// The arm animation ("ArmAnimation"), carried by an arm entity (the shoulder) below a
// character, whose model holds the elbow "ArmLower" and below it the "Hand". The arm is a
// two-bone chain solved by the law of cosines every frame: the right arm reaches for where the
// character's script wants its held item, the left arm swings with the steps of the walk
// controller. The bone lengths are measured from the model once its joints exist. Not saved.
// Gameplay thread only.
struct QVArmAnimComponent : QVComponentHeader
{
    bool mMeasured = false;
    // --- settings (the entity's script, read by Init) ---
    float mMoveSpeedFactor = 10.0f;  // smoothing rate
    bool mRightArm = false;          // holds the item; the other arm swings
    // --- bone lengths (-1 until measured) ---
    float mUpperLength = -1.0f;
    float mLowerLength = -1.0f;
    float mReach = -1.0f;
    // --- smoothed state ---
    QVVector mDirection;     // (yaw, pitch, roll) of the shoulder toward the target
    QVVector mHandAngles;    // (yaw, pitch, roll) of the hand
    float mShoulderAngle = 0.0f;
    float mElbowAngle = 0.0f;

    bool Init(QVEntity& ioArm);
    void Update(QVEntity& ioArm, float inSeconds);
    // Measures the bones once both joints exist; whether they are measured.
    bool Measure(QVEntity& ioArm);
    // Turns the arm a frame's step toward the world transform.
    void Solve(QVEntity& ioArm, const QVTransform& inTarget, float inSeconds);
    // The left arm's swing target in the shoulder's frame for the walk state and the
    // character's local velocity.
    QVTransform GetSwing(float inSwing, const QVVector& inVelocity) const;
};
