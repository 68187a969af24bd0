#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/containers/QVVectorT.h"

class QVEntity;

// The walk controller ("WalkController"), carried by a character actor: it plans the steps of
// the character's two feet from its velocity, without authored animation. Foot A is the right
// foot, foot B the left one. At most one foot steps at a time: a foot starts a step when it
// lags ahead of the walk direction by more than the threshold behind where it should be, and
// the step ends when its timer reaches 1; the body-part animations (pelvis, torso, legs, arms)
// read the phase, the step timers, the speed factor and the step target. Not saved: a new
// record reads its settings and starts standing. Gameplay thread only.
struct QVWalkControllerComponent : QVComponentHeader
{
    // --- settings (the character's script, read by Init) ---
    float mSpeedSlow = 0.0f;      // speed at which the speed factor is 0
    float mSpeedQuick = 0.0f;     // speed at which the speed factor is 1
    float mStepSlowTime = 0.5f;   // seconds of a step at speed factor 0
    float mStepQuickTime = 5.0f;  // seconds of a step at speed factor 1
    float mStepThreshold = 0.5f;  // how far a foot lags before it steps

    // --- state ---
    bool mSteppingA = false;
    bool mSteppingB = false;
    float mStepTimerA = 0.0f;     // the phase of foot A's step (0 when it stands)
    float mStepTimerB = 0.0f;
    float mPhase = 0.0f;          // grows by dt / step time, back to 0 when a step ends
    float mSpeedFactor = 0.0f;    // 0 .. 1 between the slow and the quick speed
    QVPreciseVector mStepTarget;  // where the stepping foot heads (the position while none steps)
    QVPreciseVector mFootA;       // where foot A stands
    QVPreciseVector mFootB;

    bool Init(QVEntity& ioCharacter);
    // The character's velocity turned into its planet's frame and its position, then Step.
    void Update(QVEntity& ioCharacter, float inSeconds);
    // One frame of planning from the character's position and velocity, both in its planet's
    // frame.
    void Step(const QVPreciseVector& inPosition, const QVVector& inVelocity, float inSeconds);

    bool IsStepping() const { return mSteppingA || mSteppingB; }
};
