/*
 * Puts a mover's configuration back to its defaults or changes it from a script table; the
 * steering itself is not done here. Values set here stay in the mover's fields until a later call
 * changes them, so successive tables build on each other. A nil state is the way back to the
 * defaults.
 */
#include "entities/entity/actors/QVCharacterMover.h"

#include "runtime/core/QVErrorReporter.h"

#include <cfloat>

void QVCharacterMover::Reset()
{
    // Replaces the whole tuning base with a fresh one, so both targets, their offsets and the
    // avoidance delegate go as well. The lines after it cover the mover's own fields.
    QVMoverTuning::Reset();
    mMoveType = QV_MOVE_GOTO;
    mTooFarDistanceIn = FLT_MAX;
    mTooFarDistanceOut = FLT_MAX;
    mRandomDirRange = QVVector(1.0f, 1.0f, 0.0f);
    mRandomDirYOffset = 1.0f;
    mRandomDirDecay = 0.5f;
    mRandomDirection = QVVector();
    mRandomVector = QVVector();
    mRandomFactor = 0.0f;
    mJetpackEnabled = false;
    mJetpackOn = false;
    mMovementSpeedMult = 1.0f;
    mMovingVector = QVVector(0.0f, 1.0f, 0.0f);
    mFacingVector = QVVector(0.0f, 1.0f, 0.0f);
    mMovementLock = 0.0f;
}

void QVCharacterMover::SetState(const QVScriptVar& inState)
{
    // Nil has to be caught before the table test, which would turn it away without a reset.
    if (inState.IsEmpty() || inState.IsNil())
    {
        Reset();
        return;
    }
    if (!inState.IsTable())
        return;

    // A missing key reads as "GOTO", so a table without it ends FACING. An unknown name leaves the
    // current type in place.
    const QVString moveType = inState.GetString("MoveType", "GOTO");
    if (moveType == "GOTO")
        mMoveType = QV_MOVE_GOTO;
    else if (moveType == "FACING")
        mMoveType = QV_MOVE_FACING;
    else
        // The mover's own report site, so silencing it names the mover.
        QVReportError("..\\QVCharacterMover", 109, "Unrecognized character move type: " + moveType);

    // A table names what it changes, except for the target and the jetpack, which it always
    // sets (to none and off when missing).
    mMoveTargetID = inState.GetID("MoveTargetID", QVID::None());
    mJetpackEnabled = inState.GetBool("JetpackEnabled", false);
    // A missing delegate keeps the old one, so a table can replace it but not remove it; Reset
    // drops it.
    if (QVScriptVar delegate = inState.GetTableValue("AvoidanceDelegate"); !delegate.IsEmpty() && !delegate.IsNil())
        mAvoidanceDelegate = delegate;

    // Each key from here on falls back to the field's current value. After RandomFactor 0.3, a
    // table without that key leaves it at 0.3.
    mAttractionFactor = inState.GetFloat("MoveTargetAttractionFactor", mAttractionFactor);
    mAvoidanceFactor = inState.GetFloat("MoveTargetAvoidanceFactor", mAvoidanceFactor);
    mRadiusSpeed0 = inState.GetFloat("MoveTargetRadiusSpeed0", mRadiusSpeed0);
    mRadiusSpeed1 = inState.GetFloat("MoveTargetRadiusSpeed1", mRadiusSpeed1);
    mBrakeRadius = inState.GetFloat("MoveTargetBrakeRadius", mBrakeRadius);
    mBrakeHardness = inState.GetFloat("MoveTargetBrakeHardness", mBrakeHardness);
    mProjectileAvoidanceFactor = inState.GetFloat("ProjectileAvoidanceFactor", mProjectileAvoidanceFactor);
    mRandomDirRange = inState.GetVector("RandomDirRange", mRandomDirRange, true);
    mRandomDirYOffset = inState.GetFloat("RandomDirYOffset", mRandomDirYOffset);
    mRandomDirDecay = inState.GetFloat("RandomDirDecay", mRandomDirDecay);
    mRandomFactor = inState.GetFloat("RandomFactor", mRandomFactor);
    mFaceTargetID = inState.GetID("FaceTargetID", mFaceTargetID);
    mClutch = inState.GetBool("Clutch", mClutch);
    mLeadTarget = inState.GetBool("LeadTarget", mLeadTarget);
    mEnableAvoidance = inState.GetBool("EnableAvoidance", mEnableAvoidance);
    mMovementSpeedMult = inState.GetFloat("MovementSpeedMult", mMovementSpeedMult);
    mProjectileSpeed = inState.GetFloat("ProjectileSpeed", mProjectileSpeed);
    mMovementLock = inState.GetFloat("MovementLock", mMovementLock);
    mTooFarDistanceIn = inState.GetFloat("TooFarDistanceIn", mTooFarDistanceIn);
    mTooFarDistanceOut = inState.GetFloat("TooFarDistanceOut", mTooFarDistanceOut);
    mDebug = inState.GetBool("Debug", mDebug);
}
