/*
 * Steers a non-player character: each Update turns a move target, an optional face target and a
 * decaying random drift into a moving and a facing vector in the owner's own space, with +y ahead.
 * GOTO walks forward and steers by facing, while FACING moves towards one target and looks at
 * another. Both measure distance through Track, scale speed by it and let avoidance have the last
 * word. An owner that is not in high process gets a short path without drift, braking or
 * avoidance. The owning actor reads the vectors right after Update.
 */
#include "entities/entity/actors/QVCharacterMover.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/sensors/QVSensor.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/math/QVSimplexNoise1D.h"

#include <algorithm>

namespace
{
const QVVector QV_FORWARD(0.0f, 1.0f, 0.0f);

// A uniform draw in [inA, inB) from the gameplay context's generator.
float DrawFloat(QVGameplayClock& ioClock, float inA, float inB)
{
    // Scales a 31-bit draw to a fraction: 1073741824 gives 0.5, which in the range -1 to 1 lands
    // on 0.
    const float f = static_cast<float>(ioClock.DrawRandom()) * (1.0f / 2147483648.0f);
    return inA + (inB - inA) * f;
}

// An entity without bounds yet (nothing placed under it) counts as a point.
float RadiusOf(const QVEntity& inEntity)
{
    const QVBoundingSphere& bounds = inEntity.GetBounds();
    return bounds.IsEmpty() ? 0.0f : static_cast<float>(bounds.mRadius);
}

// The live entity of the identifier in the owner's registry; null without an owner.
QVEntity* FindTarget(const QVEntity* inOwner, QVID inID)
{
    return inOwner && inID.IsValid() ? inOwner->GetHost().FindEntity(inID) : nullptr;
}
} // namespace

QVCharacterMover::QVCharacterMover(QVCharacterActor* inOwner) : mpOwner(inOwner)
{
    Reset();
}

QVCharacterMover::~QVCharacterMover() = default;

void QVCharacterMover::OnLastRelease() {}

void QVCharacterMover::Update(float inDeltaTime)
{
    // Cleared first because GOTO with a target in high process is the one path that sets it;
    // otherwise an old arrival would linger.
    mArrival = 0.0f;
    if (mMoveType == QV_MOVE_FACING)
        UpdateFacing(inDeltaTime);
    else
        UpdateGoto(inDeltaTime);

    if (mJetpackEnabled)
    {
        // Counts down to the next switch. An on phase lasts 6 plus twice the noise sample, an off
        // phase 3 plus the same, and the state is flipped before its length is chosen.
        mJetpackTimer -= inDeltaTime;
        if (mJetpackTimer <= 0.0f)
        {
            mJetpackCounter += 1.0f;
            mJetpackOn = !mJetpackOn;
            mJetpackTimer = 2.0f * QVSimplexNoise1D(mJetpackCounter) + (mJetpackOn ? 6.0f : 3.0f);
        }
    }
}

void QVCharacterMover::UpdateRandomDirection(float inDeltaTime)
{
    // A new direction is drawn once the old one has faded below a length of 0.1, so the drift
    // changes in slow waves and not at each update.
    if (mRandomDirection.LengthSqr() < 0.01f && mpOwner)
    {
        QVGameplayClock& clock = mpOwner->GetHost();
        const float x = DrawFloat(clock, -mRandomDirRange.x, mRandomDirRange.x);
        const float y = DrawFloat(clock, -mRandomDirRange.y, mRandomDirRange.y) + mRandomDirYOffset;
        mRandomDirection = QVVector(x, y, 0.0f);
    }
    // Capping the product at 1 makes the factor stop at 0; a long step or strong decay would
    // otherwise reverse the direction. A decay of 0.5 over 0.02 keeps 0.99.
    mRandomDirection.Multiply(1.0f - std::min(mRandomDirDecay * inDeltaTime, 1.0f));
    mRandomVector = mRandomDirection;
    // A non-finite range or decay from a script would keep the steering non-finite for good:
    // reported, and the draw starts again.
    if (!mRandomDirection.IsFinite())
    {
        QVReportError("..\\QVCharacterMover", 255, QVString("mRandomDirection.IsValid()"));
        mRandomDirection = QVVector();
    }
    if (!mRandomVector.IsFinite())
    {
        QVReportError("..\\QVCharacterMover", 256, QVString("mRandomVector.IsValid()"));
        mRandomVector = QVVector();
    }
}

void QVCharacterMover::Track(const QVEntity& inTarget, const QVVector& inOffset, QVVector& outDirection,
                             float& outDistance) const
{
    // Distance is measured between the two bounding spheres, not their centres, and stops at 0
    // when they overlap. The owner must exist; both callers return earlier without one.
    const float gap = RadiusOf(*mpOwner) + RadiusOf(inTarget);
    float lead = 0.0f;
    const int32_t passes = mLeadTarget ? 2 : 1;
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        // The first pass aims at the present position and yields the travel time for the second: a
        // distance of 50 at a projectile speed of 100 predicts 0.5 ahead.
        const QVVector v = mpOwner->PredictLocalVectorTo(&inTarget, inOffset, lead);
        outDirection = v.Unit();
        outDistance = std::max(v.Length() - gap, 0.0f);
        // Without a projectile speed (0, or the unset -1) there is nothing to lead by: the
        // target is tracked where it is.
        lead = mProjectileSpeed > 0.0f ? outDistance / mProjectileSpeed : 0.0f;
    }
}

void QVCharacterMover::UpdateGoto(float inDeltaTime)
{
    QVEntity* target = FindTarget(mpOwner, mMoveTargetID);
    // The cheap path heads straight for the target, or forward without one. It leaves the facing
    // vector and the movement lock as they were.
    if (!mpOwner || !mpOwner->IsHighProcess())
    {
        const QVVector direction =
            mpOwner && target ? mpOwner->PredictLocalVectorTo(target, mMoveTargetOffset, inDeltaTime).Unit() : QV_FORWARD;
        mMovingVector = direction.Times(mAttractionFactor * mMovementSpeedMult);
        return;
    }

    mTargetDirection = QV_FORWARD;
    mTargetDistance = 1000.0f;
    if (target)
        Track(*target, mMoveTargetOffset, mTargetDirection, mTargetDistance);
    UpdateRandomDirection(inDeltaTime);

    if (!target)
    {
        // Free walking: straight ahead, wandering by the random vector.
        mMovingVector = QVVector(0.0f, mMovementSpeedMult, 0.0f);
        // With no target there is nothing to brake for, so a lock left from an earlier one must
        // go.
        mMovementLock = 0.0f;
        mFacingVector = QV_FORWARD.Times(mAttractionFactor).Plus(mRandomVector.Times(mRandomFactor));
        // Long vectors are cut to length 1, shorter ones keep their length.
        if (mFacingVector.Length() > 1.0f)
            mFacingVector.Unitize();
        if (mEnableAvoidance)
            Avoid();
        return;
    }

    const float d = mTargetDistance;
    // Speed follows distance: with radii of 2 and 10, a distance of 6 gives 0.5. The same factor
    // is later reported as the arrival.
    const float s = QVRemapClamped(d, mRadiusSpeed0, mRadiusSpeed1, 0.0f, 1.0f);
    // The lock runs the other way, strongest at contact: a brake radius of 4 and a hardness of 1
    // give 0.75 at distance 1 and 0 from 4 on.
    mMovementLock = QVRemapClamped(d, 0.0f, mBrakeRadius, mBrakeHardness, 0.0f);
    mMovingVector = QVVector(0.0f, mMovementSpeedMult * s, 0.0f);
    mFacingVector = mTargetDirection.Times(mAttractionFactor).Plus(mRandomVector.Times(mRandomFactor));
    ApplyTooFar();
    if (mFacingVector.Length() > 1.0f)
        mFacingVector.Unitize();
    mArrival = s;
    if (mEnableAvoidance)
        Avoid();
}

void QVCharacterMover::UpdateFacing(float inDeltaTime)
{
    QVEntity* target = FindTarget(mpOwner, mMoveTargetID);
    if (!mpOwner || !mpOwner->IsHighProcess())
    {
        // Without a target the character stops but keeps its last facing vector; with one it moves
        // there and the facing vector is cleared.
        if (!target || !mpOwner)
        {
            mMovingVector = QVVector();
            return;
        }
        mMovingVector = mpOwner->GetLocalVectorTo(target, mMoveTargetOffset).Unit().Times(mAttractionFactor * mMovementSpeedMult);
        mFacingVector = QVVector();
        return;
    }

    // Lacking a target, the zero direction removes the attraction and the random vector alone
    // moves the character.
    mTargetDirection = QVVector();
    mTargetDistance = FLT_MAX;
    if (target)
        Track(*target, mMoveTargetOffset, mTargetDirection, mTargetDistance);
    QVVector faceDirection;
    float faceDistance = FLT_MAX;
    // The face target is tracked apart from the move target, so the character can look at one
    // entity while moving around another.
    if (QVEntity* face = FindTarget(mpOwner, mFaceTargetID))
        Track(*face, mFaceTargetOffset, faceDirection, faceDistance);
    UpdateRandomDirection(inDeltaTime);

    if (mDebug)
        mpOwner->AddDebugLine(QVEnum("FACING_TEST"), QVVector(), faceDirection, faceDistance, 0.02f,
                              QVVector(0.0f, 1.0f, 1.0f), 1.0f);
    const float d = mTargetDistance;
    const float s = QVRemapClamped(d, mRadiusSpeed0, mRadiusSpeed1, 0.0f, 1.0f);
    mMovementLock = QVRemapClamped(d, 0.0f, mBrakeRadius, mBrakeHardness, 0.0f);
    // The speed factor covers attraction and drift alike, so the drift fades too as the character
    // closes in.
    mMovingVector = mTargetDirection.Times(mAttractionFactor).Plus(mRandomVector.Times(mRandomFactor)).Times(s);
    mFacingVector = faceDirection;
    ApplyTooFar();
    if (mEnableAvoidance)
        Avoid();
}

// Works on the finished moving vector, so callers run it after setting that vector and before
// Avoid, which may replace it.
void QVCharacterMover::ApplyTooFar()
{
    // Beyond the inner distance the part of the moving vector that points away from the target
    // is taken off: none at the inner distance, all halfway out, twice (reversed) from the outer
    // distance on.
    if (mTargetDistance > mTooFarDistanceIn)
        mMovingVector = mMovingVector.RemoveAxis(mTargetDirection.Times(-1.0f),
                                                 QVRemapClamped(mTargetDistance, mTooFarDistanceIn, mTooFarDistanceOut, 0.0f, 2.0f));
}

void QVCharacterMover::Avoid()
{
    if (const QVSensor* sensor = mpOwner ? mpOwner->GetProximitySensor() : nullptr)
        Avoid(sensor->GetAvoidance(), sensor->GetProximity());
}

void QVCharacterMover::Avoid(const QVVector& inAvoidance, float inProximity)
{
    // A free way also forgets the chosen side, so the next obstacle may be passed on the other.
    if (inAvoidance.IsZero() || inProximity <= 0.0f)
    {
        mAvoidanceVector = QVVector();
        return;
    }
    if (mMoveType == QV_MOVE_FACING)
    {
        // Takes the part that points against the avoidance out of the drift, so the drift does not
        // carry the character back towards the obstacle.
        mRandomDirection = mRandomDirection.RemoveAxis(inAvoidance.Times(-1.0f), 1.0f);
        mAvoidanceVector = inAvoidance.Times(inProximity);
        mMovingVector = mAvoidanceVector;
        return;
    }
    // GOTO turns away to one side and keeps that side until the way is free again.
    mRandomDirection = QVVector(0.0f, 0.1f, 0.0f);
    // The side comes from the first contact. An avoidance of (-0.3, -0.9, 0) at proximity 0.5
    // gives (-0.5, 0, 0), and later calls rescale that vector without looking at the sensor's side
    // again, which prevents wavering.
    if (mAvoidanceVector.IsZero())
        mAvoidanceVector = QVVector(inAvoidance.x, 0.0f, 0.0f);
    mAvoidanceVector = mAvoidanceVector.Unit().Times(inProximity);
    // Replaces the steering but not the moving vector, so the character keeps walking while it
    // turns away.
    mFacingVector = mAvoidanceVector;
}
