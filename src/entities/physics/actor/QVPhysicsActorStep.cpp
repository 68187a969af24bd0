// The controller's fixed step: the support check, the step statistics, the mode machine, the
// velocity for the kit body and the turn.
#include "entities/physics/actor/QVPhysicsActor.h"

#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/actor/QVPhysicsActorMath.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/world/QVPhysicsPlanet.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitCharacterBody.h"
#include "platform/physics/QVKitCharacterContext.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/math/QVTransform.h"

#include <cmath>

void QVPhysicsActor::PrePhysicsStep()
{
    PrePhysicsStep(QV_PHYSICS_STEP);
}

// Runs one step in a fixed order: support, statistics, chair, mode, velocity, turn. The statistics
// therefore still see the mode of the step before, while movement and rotation use the new one.
void QVPhysicsActor::PrePhysicsStep(float inDeltaTime)
{
    QVEntity* owner = GetOwnerEntity();
    // A zero or negative time would break the divisions by it below; the requests at the end are
    // cleared all the same.
    if (owner && inDeltaTime > 0.0f)
    {
        if (owner->IsPlayerOrCamera())
            RefreshAbilities();
        const bool resting = owner->IsHeld();
        // The motion type is updated only when the held state changes, not on each step.
        if (resting != mResting)
        {
            mResting = resting;
            UpdateMotionType();
        }
        // The up direction is set first because the mode, movement and rotation code all work
        // along mUp.
        SetUpDirection(owner->GetPlanetUp());

        QVKitSurfaceInfo surface;
        if (mCharacterBody)
            mCharacterBody->CheckSupport(QVKitStepInfo{inDeltaTime, 1.0f / inDeltaTime}, surface);

        if (mCharacterBody && mCharacterContext)
        {
            mStepped = true;
            const StepStats stats = ComputeStats();
            // A character already seated does not look for a chair again. Sitting down comes
            // before UpdateMode so that the same step already moves with the chair in mind.
            if (QVCharacterActor* actor = owner->AsCharacterActor(); actor && mMode != QV_MODE_SEATED)
            {
                const QVID chairID = actor->GetChairToSit();
                if (chairID.IsValid())
                {
                    if (QVEntity* chair = GetEntityHost().FindEntity(chairID))
                        SitInChair(chair);
                }
            }
            UpdateMode(inDeltaTime, stats.mBeyondReach, surface);
            ApplyMovement(inDeltaTime, stats, *owner, surface);
            ApplyRotation(inDeltaTime);
        }
    }
    // These requests last one step: whoever wants a turn, jump, grapple or beam must set it again
    // before the next one. mWantsCrouch is not among them and stays until changed elsewhere.
    mPendingTurn = QVVector(0.0f, 0.0f, 0.0f);
    mWantsJump = false;
    mGrappling = false;
    mInBeam = false;
}

// Works out gravity, reach and gains for the step. It also has side effects: it sets mKeepUpright
// and writes the jump height into the kit's parameters, which ResolveJumpLevel later rescales.
QVPhysicsActor::StepStats QVPhysicsActor::ComputeStats()
{
    StepStats stats;
    stats.mGravity = 1.0f;
    stats.mJumpHeight = mJumpHeight;
    QVEntity* owner = GetOwnerEntity();
    QVWorldspaceEntity* worldspace = owner ? owner->GetPlanet() : nullptr;
    QVEntity* planet = owner ? owner->GetCurrentPlanet() : nullptr;
    stats.mInInterior = worldspace && worldspace->IsInteriorEntity();
    stats.mHasPlanet = planet != nullptr;

    if (!stats.mInInterior)
    {
        if (planet)
        {
            // A planet that owns a physics world tells its radius and surface gravity; any
            // other planet entity its definition's radius at the standard pull.
            const auto* pull = dynamic_cast<const QVPhysicsPlanet*>(planet);
            const QVTerrainSurface* ground = planet->GetTerrainSurface();
            const double radius = pull ? pull->GetGravityRadius() : (ground ? ground->GetPlanetRadius() : 0.0);
            const double surfaceGravity = pull ? pull->GetSurfaceGravity() : 1.0;
            // Without terrain that gives an atmosphere top, reach ends at the planet's radius.
            double top = radius;
            if (ground)
                ground->GetAtmosphereTop(top);
            const double d = owner->GetPlanetPosition().Length();
            // Gravity falls with the square of the distance: at twice the radius q is 2 and a
            // quarter is left. The clamp to 1 keeps it from growing below the surface, and a zero
            // radius gives the full surface pull.
            const double q = radius > 0.0 ? std::max(1.0, d / radius) : 1.0;
            stats.mGravity = static_cast<float>(surfaceGravity / (q * q));
            // Written as a negation so that a value that is not a number is caught as well as zero
            // and below.
            if (!(stats.mGravity > 0.0f))
            {
                // Reported, and the jump keeps the key's height: over a zero factor it would be
                // endless and the jump's speed not a number.
                QVReportError("..\\QVPhysicsActor", 265, QVString("stats.Gravity > 0"));
            }
            else
            {
                stats.mJumpHeight = mJumpHeight / stats.mGravity;
                // Weak gravity raises the jump beyond the plain division: at 0.5 the height is 2h
                // + 1 x 2h = 4h. At 2 it is just h / 2. Both terms are linear in the key's height,
                // which the rescaling in ResolveJumpLevel relies on.
                if (stats.mGravity < 1.0f)
                    stats.mJumpHeight += (1.0f / stats.mGravity - 1.0f) * 2.0f * mJumpHeight;
            }
            stats.mBeyondReach = d > top;
        }
        else
        {
            // Outside an interior and with no planet the character floats, and counts as beyond
            // reach.
            stats.mGravity = 0.0f;
            stats.mBeyondReach = true;
        }
    }
    // The grapple and the beam cancel gravity only after the jump height was worked out, so that
    // division never meets their zero.
    if (mGrappling)
        stats.mGravity = 0.0f;
    if (mInBeam)
    {
        stats.mGravity = 0.0f;
        stats.mBeyondReach = true;
    }

    const QVKitCharacterState state = mCharacterContext ? mCharacterContext->GetState() : QVKitCharacterState::OnGround;
    // This leans on the numeric order of the modes: all values from 0 to QV_MODE_SEATED count as
    // walking, so a new mode's place in the list matters.
    const bool groundedWalking = mMode >= 0 && mMode <= QV_MODE_SEATED && state == QVKitCharacterState::OnGround;
    stats.mAirborne = state == QVKitCharacterState::Jumping || state == QVKitCharacterState::InAir;
    // Interiors keep the character upright at all times. On a planet it takes either ground
    // contact in a walking mode or being within reach, so a beam, which sets beyond reach,
    // releases a flying character.
    mKeepUpright = stats.mInInterior || (stats.mHasPlanet && (groundedWalking || !stats.mBeyondReach));
    if (mCharacterContext)
        mCharacterContext->GetParams().mJumping.mJumpHeight = stats.mJumpHeight;
    // Must come before the mode factors below change mGravity. Gravity of 0.3 or less gives the
    // low gain, 1 or more the high one, and 0.65 the middle.
    stats.mJetpackGain = QVRemapClamped(stats.mGravity, 0.3f, 1.0f, mJetpackGainLow, mJetpackGainHigh);

    const bool moving = !mInputVelocity.IsZero();
    if (groundedWalking)
        stats.mGravity *= mGroundGravity;
    else if (stats.mAirborne)
        stats.mGravity *= moving ? mJetpackGravity : mAirGravity;
    stats.mAirGain = moving ? mAirGain : 0.0f;
    return stats;
}

// Feeds the kit's character states and then lets one of four branches set the body's velocity:
// locked seat, resting, flying, or all else. The caller has already checked the body and the
// context, which are used here without a test.
void QVPhysicsActor::ApplyMovement(float inDeltaTime, const StepStats& inStats, QVEntity& ioOwner, QVKitSurfaceInfo& ioSurface)
{
    // The level must be paid for before the update below, because it changes the jump height the
    // kit reads.
    if (mWantsJump && !inStats.mAirborne)
        ResolveJumpLevel(ioOwner);

    QVKitBody* body = mCharacterBody->GetBody();
    QVKitVec3 position;
    QVKitQuat rotation;
    body->GetPose(position, rotation);
    const QVVector forward = QVRotateByKitQuat(rotation, QVVector(0.0f, 1.0f, 0.0f));

    // A chair may hold the character clear of any ground, so the kit is told of a level, unmoving
    // support.
    if (mMode == QV_MODE_SEATED && ioSurface.mState != QVKitSurfaceState::Supported)
        ioSurface = QVKitSurfaceInfo{QVKitSurfaceState::Supported, QVConvertVectorToHavok(mUp), {}};
    if (mInBeam)
        ioSurface.mState = QVKitSurfaceState::Unsupported;

    QVKitCharacterInput input;
    input.mInputLR = -mInputVelocity.x;
    input.mInputUD = -mInputVelocity.y;
    input.mWantJump = mWantsJump && !mInBeam;
    input.mUp = QVConvertVectorToHavok(mUp);
    input.mForward = QVConvertVectorToHavok(forward);
    input.mAtLadder = false;
    input.mSurface = ioSurface;
    input.mStepInfo = QVKitStepInfo{inDeltaTime, 1.0f / inDeltaTime};
    input.mPosition = position;
    input.mVelocity = body->GetLinearVelocity();
    // mUp points upward, so the sign of mGravity decides the direction: the ground, jetpack and
    // air factors must be negative to pull down.
    input.mGravity = QVConvertVectorToHavok(mUp.Times(inStats.mGravity));
    mCharacterContext->GetParams().mInAir.mGain = inStats.mAirGain;

    QVKitVec3 desired;
    // Runs in all branches so that the kit's state keeps up, although only the last branch uses
    // the velocity it returns.
    mCharacterContext->Update(input, desired);
    QVVector v = QVConvertVectorFromHavok(desired);
    const float mass = body->GetMass();

    if (mMode == QV_MODE_SEATED && mSeatLocked)
    {
        // Carried by the chair: the body is keyframed onto the chair's body each step.
        QVEntity* chair = GetEntityHost().FindEntity(mChairID);
        QVPhysicsObject* chairObject = chair ? chair->GetPhysicsObject() : nullptr;
        if (QVKitBody* chairBody = chairObject ? chairObject->GetKitBody() : nullptr)
        {
            QVKitVec3 chairPosition;
            QVKitQuat chairRotation;
            chairBody->GetPose(chairPosition, chairRotation);
            body->HardKeyframe(chairPosition, chairRotation, 1.0f / inDeltaTime);
            // The keyframe's velocity leads to where the chair is now; the chair's own velocity is
            // added because it moves on during the same step.
            const QVVector carried = QVConvertVectorFromHavok(body->GetLinearVelocity())
                                         .Plus(QVConvertVectorFromHavok(chairBody->GetLinearVelocity()));
            mCharacterBody->SetLinearVelocity(QVConvertVectorToHavok(carried), inDeltaTime);
        }
    }
    else if (mResting)
    {
        // A resting character walks straight by its input in the body's frame, without the kit's
        // velocity.
        const QVVector walk = QVRotateByKitQuat(rotation, mInputVelocity.Times(mCharacterContext->GetParams().mOnGround.mSpeed));
        mCharacterBody->SetLinearVelocity(QVConvertVectorToHavok(walk), inDeltaTime);
    }
    else if ((mMode == QV_MODE_BEAM_HELD || mMode == QV_MODE_JETPACK) && !mChairApproachID.IsValid() && !mChairID.IsValid())
    {
        // Flying: the controller pulls the body down itself, the kit states only steer.
        body->Activate();
        // Scaled by mass, so heavy and light characters gain the same speed.
        body->ApplyForce(inDeltaTime, QVConvertVectorToHavok(mUp.Times(inStats.mGravity * mass)));
        // Out of a beam's column the character comes down gently, as a beam's edge lets it go,
        // not in a fall from the top of the column.
        if (mDescendingFromBeam && mBeamExitFallSpeed > 0.0f)
        {
            const QVVector velocity = QVConvertVectorFromHavok(body->GetLinearVelocity());
            const float along = velocity.Dot(mUp);
            if (along < -mBeamExitFallSpeed)
            {
                // Only the excess fall is removed: at -12 along mUp with a limit of 5, 7 is added
                // back and -5 remains, while sideways motion is untouched.
                const QVVector held = velocity.Minus(mUp.Times(along + mBeamExitFallSpeed));
                mCharacterBody->SetLinearVelocity(QVConvertVectorToHavok(held), inDeltaTime);
            }
        }
        if (mInBeam)
        {
            const QVVector damped = DampBeamVelocity(QVConvertVectorFromHavok(body->GetLinearVelocity()), inDeltaTime);
            mCharacterBody->SetLinearVelocity(QVConvertVectorToHavok(damped), inDeltaTime);
        }
        if (mInputVelocity.Length() > 0.01f)
        {
            QVVector steer = mInputVelocity;
            QVCharacterActor* actor = ioOwner.AsCharacterActor();
            if (mInBeam && actor)
            {
                // In the beam the character flies where it looks; the input's own up stays.
                const QVVector flat(steer.x, steer.y, 0.0f);
                const QVMatrix look = QVMakeRotationMatrix(actor->GetLookRotation());
                const QVVector turned(flat.x * look.m[0][0] + flat.y * look.m[1][0], flat.x * look.m[0][1] + flat.y * look.m[1][1],
                                      flat.x * look.m[0][2] + flat.y * look.m[1][2]);
                // The climb from the look direction counts double: looking 30 degrees up with full
                // forward input gives 2 x 0.5 = 1, plus the input's own up.
                steer = QVVector(turned.x, turned.y, 2.0f * turned.z + mInputVelocity.z);
            }
            const QVVector target = QVRotateByKitQuat(rotation, steer.Times(mJetpackSpeed));
            QVVector current = QVConvertVectorFromHavok(body->GetLinearVelocity());
            // Closes a share of the gap to the target speed: gain 3 over 0.1 s covers 30%. A
            // product above 1 would overshoot.
            current = current.Plus(target.Minus(current).Times(inStats.mJetpackGain * inDeltaTime));
            mCharacterBody->SetLinearVelocity(QVConvertVectorToHavok(current), inDeltaTime);
        }
        if (mGrappling && mpWorld)
        {
            QVPreciseVector anchor;
            // The hook point is kept in planet coordinates and must be brought into the frame the
            // body's position uses.
            mpWorld->ToWorldLocalPosition(GetPlanet(), mGrapplePoint, anchor);
            const QVVector p = QVConvertVectorFromHavok(body->GetPosition());
            const QVVector current = QVConvertVectorFromHavok(body->GetLinearVelocity());
            const QVVector d = QVVector(anchor).Minus(p).Unit();
            QVVector change = d.Times(mGrappleSpeedLimit).Minus(current);
            const float length = change.Length();
            // Despite being called a force, this caps the speed change per step: from rest with a
            // limit of 20 and a force of 2, the first step adds 2 towards the hook. Steering is
            // added after the cap and can exceed it.
            if (length > mGrappleForce && length > 0.0f)
                change = change.Times(mGrappleForce / length);
            const QVMatrix frame = QVOrientationFromForwardUp(d, QVRotateByKitQuat(rotation, QVVector(0.0f, 0.0f, 1.0f)));
            const QVVector side(frame.m[0][0], frame.m[0][1], frame.m[0][2]);
            const QVVector up(frame.m[2][0], frame.m[2][1], frame.m[2][2]);
            const QVVector total =
                change.Plus(side.Times(mInputVelocity.x * mGrappleForce)).Plus(up.Times(mInputVelocity.z * mGrappleForce));
            // Mass over time turns the wanted speed change into the force that yields it within
            // this step.
            body->ApplyForce(inDeltaTime, QVConvertVectorToHavok(total.Times(mass / inDeltaTime)));
        }
    }
    else
    {
        // The slide replaces the kit's velocity entirely; an approach to a chair in turn replaces
        // the slide.
        if (mSliding)
            v = QVRotateByKitQuat(rotation, QVVector(0.0f, 1.0f, 0.0f)).Times(mSlideAttackSpeed);
        if (mChairApproachID.IsValid())
            v = GetChairApproachVelocity();
        else if (mChairID.IsValid() || mMode == QV_MODE_SEATED)
            v = GetSeatVelocity(v);
        mCharacterBody->SetLinearVelocity(QVConvertVectorToHavok(v), inDeltaTime);
    }

    if (mPushAcceleration.LengthSqr() > 0.0f)
    {
        // The push is an acceleration in the body's own frame, applied on top of whichever branch
        // ran, and cleared below so that it acts for one step.
        const QVVector push = QVRotateByKitQuat(rotation, mPushAcceleration.Times(mass));
        body->Activate();
        body->ApplyForce(inDeltaTime, QVConvertVectorToHavok(push));
        mPushAcceleration = QVVector(0.0f, 0.0f, 0.0f);
    }
}

// Turns the body through angular velocity rather than by setting its pose. A locked seat is
// skipped because the keyframe already steers the rotation there.
void QVPhysicsActor::ApplyRotation(float inDeltaTime)
{
    if ((mMode == QV_MODE_SEATED && mSeatLocked) || !mCharacterBody || !(inDeltaTime > 0.0f))
        return;
    QVKitVec3 position;
    QVKitQuat rotation;
    mCharacterBody->GetBody()->GetPose(position, rotation);
    const QVMatrix current = QVMatrixFromKitQuat(rotation);
    const QVVector forward(current.m[1][0], current.m[1][1], current.m[1][2]);
    const QVVector up(current.m[2][0], current.m[2][1], current.m[2][2]);
    // r0 and r1 are built the same way from the same forward vector, so their difference is only
    // the tilt away from mUp.
    const QVMatrix r0 = QVOrientationFromUpForward(forward, up);
    QVVector w(0.0f, 0.0f, 0.0f);
    if (mKeepUpright)
    {
        // A tenth of the way back to upright per step.
        const QVMatrix r1 = QVOrientationFromUpForward(forward, mUp);
        // The share is per step, not per second: a tilt of 0.5 loses 0.05 in this step whatever
        // its length.
        w = w.Plus(QVRotationDelta(r0, r1).Times(0.1f / inDeltaTime));
    }
    QVMatrix r2;
    QVMatrix4Multiply(r2, QVMakeRotationMatrix(mPendingTurn), r0);
    // The pending turn is made in full within the step: 0.02 radians over 0.02 s is 1 radian per
    // second. QVRotationDelta takes the shorter way, so a turn of more than half a circle would go
    // round the other side.
    w = w.Plus(QVRotationDelta(r0, r2).Times(1.0f / inDeltaTime));
    // This replaces the old angular velocity, so with nothing to correct and no turn pending the
    // body stops spinning.
    mCharacterBody->GetBody()->SetAngularVelocity(QVConvertVectorToHavok(w));
}
