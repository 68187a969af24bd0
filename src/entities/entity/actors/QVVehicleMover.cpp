/*
 * Steers an AI vehicle toward, around or beside a target by turning target vectors into thrust,
 * nose direction and brake. Update picks one steering by move type, and that steering looks its
 * targets up by identifier again on each step. A target that is not in high process gets a short
 * path that writes the moving vector alone. Otherwise the steering writes all three results and
 * calls Avoid last, because sensor corrections are added to the vectors already there.
 * GetDesiredVelocity joins the moving and facing vectors into one velocity.
 */
#include "entities/entity/actors/QVVehicleMover.h"

#include "entities/capabilities/QVFiredProjectile.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "entities/physics/sensors/QVSenseResult.h"
#include "runtime/math/QVRandom.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/math/QVTransform.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
const QVVector QV_VEHICLE_MOVER_FORWARD(0.0f, 1.0f, 0.0f);

// Indexed by the move type constants, so the order must match theirs. NONE has to stay last:
// SetMoveTypeName searches only the names before it.
constexpr std::array<const char*, 7> QV_MOVE_TYPE_NAMES = {"GOTO",         "GOTO_STRAFE", "FACING", "ORBIT",
                                                           "ORBIT_STRAFE", "FORMATION",   "NONE"};

// The sensor objects every steering avoids through, in this order.
const QVEnum& AvoidanceSensorName()
{
    static const QVEnum name("AVOIDANCE_SENSOR");
    return name;
}
const QVEnum& ProximitySensorName()
{
    static const QVEnum name("PROXIMITY_SENSOR");
    return name;
}

QVVehicleMover::SensationCaller gSensationCaller = nullptr;

// The live entity of the identifier in the owner's registry.
QVEntity* FindVehicleTarget(const QVEntity& inOwner, QVID inID)
{
    return inID.IsValid() ? inOwner.GetHost().FindEntity(inID) : nullptr;
}

// Each component uniform in [-1, 1) from the gameplay context's generator.
QVVector DrawSymmetricVector(QVGameplayClock& ioClock)
{
    QVGameplayClock& host = ioClock;
    // The draws stand in separate statements because C++ leaves the evaluation order of
    // constructor arguments open; x, y and z thus take consecutive draws in that order. A draw of
    // 0.75 becomes 2 * 0.75 - 1 = 0.5.
    const float x = QVRandom::DrawToUnitFloat(host.DrawRandom());
    const float y = QVRandom::DrawToUnitFloat(host.DrawRandom());
    const float z = QVRandom::DrawToUnitFloat(host.DrawRandom());
    return QVVector(2.0f * x - 1.0f, 2.0f * y - 1.0f, 2.0f * z - 1.0f);
}
} // namespace

void QVVehicleMover::SetSensationCaller(SensationCaller inCaller)
{
    gSensationCaller = inCaller;
}

QVVehicleMover::QVVehicleMover()
{
    Reset();
}

QVVehicleMover::~QVVehicleMover() = default;

void QVVehicleMover::OnLastRelease()
{
    // The mover frees itself, so it has to be created with new, not placed on the stack.
    delete this;
}

void QVVehicleMover::Reset()
{
    QVMoverTuning::Reset();
    mMoveType = QV_MOVE_NONE;
    mMinHeight0 = 0.0f;
    mMinHeight1 = 0.0f;
    mMinHeightAvoidanceFactor = 0.0f;
    mMoveSpeed = -1.0f;
    mMovingVector = QV_VEHICLE_MOVER_FORWARD;
    mFacingVector = QV_VEHICLE_MOVER_FORWARD;
    mMovementLock = 0.0f;
}

const char* QVVehicleMover::GetMoveTypeName() const
{
    if (mMoveType < 0 || mMoveType >= static_cast<int32_t>(QV_MOVE_TYPE_NAMES.size()))
        return QV_MOVE_TYPE_NAMES[QV_MOVE_NONE];
    return QV_MOVE_TYPE_NAMES[static_cast<size_t>(mMoveType)];
}

void QVVehicleMover::SetMoveTypeName(const char* inName)
{
    if (!inName)
        return;
    // NONE is not taken: only Reset stops the steering.
    for (int32_t type = QV_MOVE_GOTO; type < QV_MOVE_NONE; ++type)
    {
        if (std::strcmp(inName, QV_MOVE_TYPE_NAMES[static_cast<size_t>(type)]) == 0)
        {
            mMoveType = type;
            return;
        }
    }
}

QVVector QVVehicleMover::GetDesiredVelocity() const
{
    const QVVector angles = QVDirectionToAngles(mFacingVector);
    QVTransform turn;
    turn.SetRotation(QVMakeRotationMatrix(angles.x, angles.y, 0.0f));
    return turn.Transform(mMovingVector).Times(mMoveSpeed);
}

float QVVehicleMover::LeadTime(float inDistance) const
{
    // A projectile speed of 0 has nothing to lead by: the target is tracked where it is. A
    // negative speed is used as it stands (it looks into the past).
    return mProjectileSpeed != 0.0f ? inDistance / mProjectileSpeed : 0.0f;
}

void QVVehicleMover::Update(float inDeltaTime)
{
    if (!mpOwner)
        return;
    switch (mMoveType)
    {
    case QV_MOVE_GOTO:
    case QV_MOVE_GOTO_STRAFE:
        UpdateApproach(inDeltaTime);
        break;
    case QV_MOVE_FACING:
        UpdateFacing(inDeltaTime);
        break;
    case QV_MOVE_ORBIT:
    case QV_MOVE_ORBIT_STRAFE:
        UpdateOrbit(inDeltaTime);
        break;
    case QV_MOVE_FORMATION:
        UpdateFormation(inDeltaTime);
        break;
    default:
        break;
    }
}

void QVVehicleMover::UpdateRandom(float inDeltaTime)
{
    const QVVector r = DrawSymmetricVector(mpOwner->GetHost()).Times(mRandomChange * inDeltaTime);
    // Renormalising keeps the direction at length 1, so it wanders instead of growing. Adding 1.5
    // to y, which lies in [-1, 1], leaves it between 0.5 and 2.5 before the factor: with a
    // positive factor the noise leans forward wherever it drifts.
    mRandomDirection = mRandomDirection.Plus(r).Unit();
    mRandomVector = QVVector(mRandomDirection.x, mRandomDirection.y + 1.5f, mRandomDirection.z).Times(mRandomFactor);
}

void QVVehicleMover::UpdateApproach(float inDeltaTime)
{
    QVEntity* target = FindVehicleTarget(*mpOwner, mMoveTargetID);
    if (!target)
        return;
    if (!target->IsHighProcess())
    {
        // Unit comes after the attraction factor, so only the sign of a non-zero factor counts
        // here.
        mMovingVector = mpOwner->PredictLocalVectorTo(target, mMoveTargetOffset, inDeltaTime).Times(mAttractionFactor).Unit();
        return;
    }
    float lead = 0.0f;
    float distance = 0.0f;
    QVVector direction;
    // With leading on, the first pass measures the distance to where the target is now and the
    // second aims at where it will be after the flight time. Distance 300 with projectile speed
    // 100 gives the second pass a lead of 3 seconds.
    const int32_t passes = mLeadTarget ? 2 : 1;
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        const QVVector v = mpOwner->PredictLocalVectorTo(target, mMoveTargetOffset, lead);
        distance = v.Length();
        direction = v.Unit();
        lead = LeadTime(distance);
    }
    UpdateRandom(inDeltaTime);
    if (mMoveType == QV_MOVE_GOTO)
        SteerNoseFirst(direction, distance);
    else
        SteerStrafe(direction, distance);
}

void QVVehicleMover::SteerNoseFirst(const QVVector& inDirection, float inDistance)
{
    // Thrust rises from 0 at mRadiusSpeed0 to 1 at mRadiusSpeed1, while the brake falls from
    // mBrakeHardness at distance 0 to none at mBrakeRadius. Radius 50, hardness 0.8 and distance
    // 25 give a brake of 0.4.
    const float s = QVRemapClamped(inDistance, mRadiusSpeed0, mRadiusSpeed1, 0.0f, 1.0f);
    const float brake = QVRemapClamped(inDistance, 0.0f, mBrakeRadius, mBrakeHardness, 0.0f);
    mMovingVector = QVVector(0.0f, s, 0.0f);
    mMovementLock = brake;
    mFacingVector = inDirection.Times(mAttractionFactor).Plus(mRandomVector);

    // Too near the ground: full thrust, braked, and the nose turned away from the planet.
    const float h = QVRemapClamped(static_cast<float>(mpOwner->GetPlanetDistance()), mMinHeight0, mMinHeight1, 1.0f, 0.0f);
    // h is 1 at mMinHeight0 and fades to 0 at mMinHeight1. At h = 0.5 the lock is at least 0.5,
    // and an avoidance factor of 2 gives an axis weight of 1 + 0.5 * 2 = 2.
    if (h > 0.0f)
    {
        mMovementLock = std::max(brake, h);
        mMovingVector = QV_VEHICLE_MOVER_FORWARD;
        mFacingVector = mFacingVector.RemoveAxis(mpOwner->GetLocalToPlanetVector(), 1.0f + h * mMinHeightAvoidanceFactor);
    }
    Avoid();
}

void QVVehicleMover::SteerStrafe(const QVVector& inDirection, float inDistance)
{
    const float s = QVRemapClamped(inDistance, mRadiusSpeed0, mRadiusSpeed1, 0.0f, 1.0f);
    // The noise is scaled together with the pull, so where s is 0 the thrust is zero until Avoid
    // adds to it. The nose gets the plain direction, without noise.
    mMovingVector = inDirection.Times(mAttractionFactor).Plus(mRandomVector).Times(s);
    mMovementLock = QVRemapClamped(inDistance, 0.0f, mBrakeRadius, mBrakeHardness, 0.0f);
    mFacingVector = inDirection;
    Avoid();
}

void QVVehicleMover::UpdateFacing(float inDeltaTime)
{
    QVEntity* target = FindVehicleTarget(*mpOwner, mMoveTargetID);
    QVEntity* face = FindVehicleTarget(*mpOwner, mFaceTargetID);
    if (!target || !face)
        return;
    const QVVector v = mpOwner->GetLocalVectorTo(target, mMoveTargetOffset);
    if (!target->IsHighProcess())
    {
        mMovingVector = v.Unit();
        return;
    }
    const QVVector f = mpOwner->PredictLocalVectorTo(face, mFaceTargetOffset, inDeltaTime).Unit();
    const float distance = v.Length();
    const QVVector d = v.Unit();
    // Strafing toward one target while facing another is a supported steering for vehicles
    // (turrets, gunships): its results stand as computed.
    const float s = QVRemapClamped(distance, mRadiusSpeed0, mRadiusSpeed1, 0.0f, 1.0f);
    mMovingVector = d.Times(s);
    mMovementLock = QVRemapClamped(distance, 0.0f, mBrakeRadius, mBrakeHardness, 0.0f);
    mFacingVector = f;
    Avoid();
}

void QVVehicleMover::UpdateOrbit(float inDeltaTime)
{
    QVEntity* target = FindVehicleTarget(*mpOwner, mMoveTargetID);
    if (!target)
        return;
    // The reference decides which way round the orbit goes. By default it is the vehicle's own
    // velocity, so it keeps circling the way it already moves; an offset replaces it with the
    // direction to the offset point.
    QVVector reference = mpOwner->GetLocalVelocity();
    if (!mMoveTargetOffset.IsZero())
        reference = mpOwner->GetLocalVectorTo(target, mMoveTargetOffset);
    QVVector h = mpOwner->GetLocalVectorTo(target, QVVector());
    float distance = h.Length();
    h = h.Unit();
    const QVVector t = QVMakePerpendicular(h, reference);
    if (!target->IsHighProcess())
    {
        mMovingVector = t;
        return;
    }
    UpdateRandom(inDeltaTime);
    if (mMoveType == QV_MOVE_ORBIT)
    {
        // The sign of k holds the orbit: with a positive attraction factor it pushes out below the
        // middle of the two radii and pulls in above it. Radii 100 and 300 give k = 0 at distance
        // 200 and 0.5 at 250.
        const float k = QVRemapClamped(distance, mRadiusSpeed0, mRadiusSpeed1, -1.0f, 1.0f);
        mFacingVector = t.Plus(h.Times(k * mAttractionFactor)).Plus(mRandomVector);
        mMovingVector = QV_VEHICLE_MOVER_FORWARD;
        mMovementLock = 0.0f;
        Avoid();
        return;
    }
    // The nose aims while the thrust circles, so the aim is led whatever mLeadTarget says. The
    // tangent t stays as taken from the unpredicted direction; only h and distance are replaced.
    float lead = LeadTime(distance);
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        const QVVector v = mpOwner->PredictLocalVectorTo(target, mMoveTargetOffset, lead);
        distance = v.Length();
        h = v.Unit();
        lead = LeadTime(distance);
    }
    const float k = QVRemapClamped(distance, mRadiusSpeed0, mRadiusSpeed1, -1.0f, 1.0f);
    mFacingVector = h;
    mMovingVector = t.Plus(h.Times(k * mAttractionFactor)).Plus(mRandomVector);
    mMovementLock = 0.0f;
    Avoid();
}

void QVVehicleMover::UpdateFormation(float inDeltaTime)
{
    QVEntity* leader = FindVehicleTarget(*mpOwner, mMoveTargetID);
    if (!leader)
        return;
    const QVVector v = mpOwner->GetTargetLocalVelocity(leader);
    const float speed = v.Length();
    const QVVector u = v.Unit();
    // The share of thrust that matches the leader's speed: 30 against a move speed of 60 gives
    // 0.5, which GetDesiredVelocity multiplies back to 30. A move speed of 0, or the reset value
    // -1, gives 0 and so never divides.
    const float m = mMoveSpeed > 0.0f ? speed / mMoveSpeed : 0.0f;
    if (!leader->IsHighProcess())
    {
        mMovingVector = u.Times(m);
        return;
    }
    const QVVector d = mpOwner->GetLocalVectorTo(leader, mMoveTargetOffset).Unit();
    UpdateRandom(inDeltaTime);
    mFacingVector = u.Plus(mRandomVector);
    mMovingVector = d.Times(mAttractionFactor).Plus(u.Times(m));
    mMovementLock = 0.0f;
    Avoid();
}

void QVVehicleMover::Avoid()
{
    if (!mEnableAvoidance)
        return;
    if (const QVSenseResult* result = mpOwner->GetSensorResult(AvoidanceSensorName()))
        HandleSenseResult(*result);
    if (const QVSenseResult* result = mpOwner->GetSensorResult(ProximitySensorName()))
        HandleSenseResult(*result);
}

void QVVehicleMover::HandleSenseResult(const QVSenseResult& inResult)
{
    QVEntity* sensed = inResult.GetEntity();
    // The vehicle's own shots are no obstacle, and the delegate does not hear of them.
    const QVFiredProjectile* shot = sensed && sensed->IsProjectile() ? sensed->GetFiredProjectile() : nullptr;
    if (shot && mpOwner && shot->GetProjectileOwner() == static_cast<QVEntity*>(mpOwner))
        return;

    // This runs before the distance test below, so the delegate also hears of contacts too far
    // away to be steered around.
    if (mAvoidanceDelegate.IsTable() && mAvoidanceDelegate.GetTableValue("HandleAvoidanceSensation").IsFunction())
    {
        if (gSensationCaller)
            gSensationCaller(mAvoidanceDelegate, inResult);
        else
            mAvoidanceDelegate.CallMethod("HandleAvoidanceSensation", nullptr);
    }

    const bool strafing = mMoveType == QV_MOVE_GOTO_STRAFE || mMoveType == QV_MOVE_FACING;
    const QVContactPoint& contact = inResult.GetClosestPoint();
    QVVector n = contact.mNormal;
    if (!strafing)
    {
        // Only the part across the line of sight: the vehicle turns aside instead of backing off.
        const QVVector toContact(static_cast<float>(contact.mPosition.x), static_cast<float>(contact.mPosition.y),
                                 static_cast<float>(contact.mPosition.z));
        // The contact position is used as a vector from the vehicle itself. For a contact straight
        // ahead at (0, 10, 0) with the normal (0.6, -0.8, 0), only the sideways x part remains.
        n = QVMakePerpendicular(toContact.Unit(), n);
    }
    // Projectiles are handled at any distance, and through the facing vector even when strafing;
    // the movement lock is left alone.
    if (sensed && sensed->IsProjectile())
    {
        mFacingVector = mFacingVector.Plus(n.Times(mProjectileAvoidanceFactor));
        return;
    }
    if (contact.mDistance < QV_AVOIDANCE_DISTANCE)
    {
        n = n.Times(mAvoidanceFactor);
        if (strafing)
        {
            mMovingVector = mMovingVector.Plus(n);
        }
        else
        {
            mFacingVector = mFacingVector.Plus(n);
            mMovementLock = QV_AVOIDANCE_LOCK;
        }
    }
}
