#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/math/QVTransform.h"

class QVCharacterActor;
class QVEntity;
struct QVWalkControllerComponent;

// The leg animation ("LegAnimation"), carried by a leg entity (the hip) below a character,
// whose model holds the knee "LegLower" and below it the "Foot". The leg is a two-bone chain
// solved by the law of cosines every frame: on the ground its foot stands where the walk
// controller planted it and moves with its step (the right leg with foot A, the left with foot
// B), bending most and lifting its toes in the middle of the step; in the air the legs dangle,
// stirred by noise. The bone lengths are measured from the model once its joints exist. Not
// saved. Gameplay thread only.
struct QVLegAnimComponent : QVComponentHeader
{
    bool mMeasured = false;
    // --- settings (the entity's script, read by Init) ---
    float mShortStride = 0.8f;       // extension in mid step at speed factor 0
    float mLongStride = 0.5f;        // extension in mid step at speed factor 1
    float mFootLiftTime = 0.5f;      // step phase of the highest toe lift
    float mFootLiftAmount = -1.0f;   // foot pitch then
    float mFootExtendTime = 0.8f;    // step phase of the lowest toe
    float mFootExtendAmount = 0.25f; // foot pitch then
    QVTransform mFootToPalm;         // from the foot joint to the sole
    bool mRightLeg = false;          // follows foot A; otherwise foot B
    // --- bone lengths (-1 until measured) ---
    float mUpperLength = -1.0f;
    float mLowerLength = -1.0f;
    float mTotalLength = -1.0f;
    // --- smoothed state ---
    QVVector mDirection;     // (yaw, pitch, roll) of the hip toward the target
    QVVector mHipOffset;     // (x of the leg's local translation, 0, 0)
    float mHipAngle = 0.0f;
    float mKneeAngle = 0.0f;
    float mFootPitch = 0.0f;
    float mNoiseTime = 0.0f; // time of the in-air noise, started at random
    QVPreciseVector mFootTarget;
    QVPreciseVector mPlanted; // where the foot stands between its steps

    bool Init(QVEntity& ioLeg);
    void Update(QVEntity& ioLeg, float inSeconds);
    // Measures the bones once both joints exist; whether they are measured.
    bool Measure(QVEntity& ioLeg);
    // Turns the leg a frame's step toward the world transform, its reach scaled by the
    // extension.
    void Solve(QVEntity& ioLeg, const QVTransform& inTarget, float inSeconds, float inExtension);

    // The extension at the step phase and speed factor: 1 at the ends of a step, the stride in
    // its middle.
    float GetExtension(float inStepTime, float inSpeedFactor) const;
    // The foot's pitch at the step phase.
    float GetFootLift(float inStepTime) const;

    // The two forms of Update: the foot on the walk controller's steps, or dangling.
    void UpdateOnGround(QVEntity& ioLeg, QVCharacterActor& ioCharacter, const QVWalkControllerComponent& inWalk,
                        float inSeconds);
    void UpdateInAir(QVEntity& ioLeg, QVCharacterActor& ioCharacter, float inSeconds);
};
