#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVTransform.h"

#include <cfloat>

class QVEntity;
class QVPhysicsActor;

// The elevator beam ("ElevatorBeam"): a gravity beam hanging down from its entity. It spawns a
// beam entity beside the elevator that the render side draws, measures once how far down the
// beam reaches, keeps the beam's particles and hum going, and each fixed step holds the player's
// character while it stands in the beam's column and inside its radius: the character
// controller floats it (no gravity) and damps its motion, harder near the axis, and less while
// it moves away from the axis so that it can step out. Gameplay thread only.
struct QVElevatorBeamComponent : QVComponentHeader
{
    // --- settings (the elevator's script, read by Init) ---
    float mRange = 0.0f;              // "ElevatorRange": length of the beam's ray, height of its column
    float mEffectRadius = 0.0f;       // "ElevatorEffectRadius": radius of the column
    float mDecayPosition1 = 0.0f;     // "ElevatorVelocityDecayPos1": closeness where strength 1 holds
    float mDecayPosition2 = 0.0f;     // closeness where strength 2 holds (no key: the edge)
    float mDecayStrength1 = 0.0f;     // "ElevatorVelocityDecayStr1"
    float mDecayStrength2 = 0.0f;     // "ElevatorVelocityDecayStr2"
    float mExitMultiplier = 0.0f;     // "ElevatorVelocityDecayExitMult": damping moving outward
    float mVerticalMultiplier = 0.0f; // "ElevatorVelocityDecayVerticalMult"
    QVEnum mBeamAnimation;            // "ElevatorBeamAnimation", played on the beam entity

    // --- state ---
    // The player's horizontal distance from the axis; kept while the player is out of the
    // column, so the hum goes on near the beam.
    float mPlayerDistance = FLT_MAX;
    QVID mBeamID = QVID::None();
    // How far down the beam reaches; 0 until measured (once, at the first fixed step).
    float mBeamLength = 0.0f;

    // The beam goes with the record.
    QVID GetLinkedEntity() const { return mBeamID; }
    void ClearLinkedEntity() { mBeamID = QVID::None(); }

    // The settings from the elevator's script, each defaulting to its current value.
    bool Init(QVEntity& ioElevator);
    // The component pass: the beam (spawned on the first frame), its length, the particles and
    // the hum near the player.
    void Update(QVEntity& ioElevator, float inSeconds);
    // Each fixed step: the measure (first step), then the hold of a player in the column.
    void UpdatePhysics(QVEntity& ioElevator, float inSeconds);

    // Whether a player whose position lies inRise below the elevator's origin (negative: above
    // it) is in the column: less than 2 above the origin, at most the range below it.
    bool IsInColumn(double inRise) const;
    // The damping rate for a player inDistance from the axis whose horizontal heading toward the
    // axis is inHeading (1 straight toward it, -1 straight away).
    float GetDampingRate(float inDistance, float inHeading) const;
    // The controller's beam request for a player at inToAxis (elevator minus player, in the
    // planet's frame, its z already set to 0) moving at inVelocity (planet frame): the rates,
    // and the beam-held request for this step. Answers the heading, closeness and rate used.
    struct Hold
    {
        float mHeading = 0.0f;
        float mInBeam = 0.0f;
        float mRate = 0.0f;
    };
    Hold HoldController(const QVVector& inToAxis, const QVVector& inVelocity, QVPhysicsActor& ioController) const;

    // A frame 3 units above the elevator's origin looking straight down, where the beam starts.
    static QVTransform GetBeamSource(QVEntity& ioElevator);

private:
    void SpawnBeam(QVEntity& ioElevator);
    void Measure(QVEntity& ioElevator);
    void HoldPlayer(QVEntity& ioElevator);
};
