// The controller's chairs: sitting down and getting up, walking into a chair, the seat's pull
// and the seat lock of chairs that move.
#include "entities/physics/actor/QVPhysicsActor.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/actor/QVPhysicsActorMath.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitCharacterBody.h"
#include "platform/physics/QVKitClosestPoints.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

#include <vector>

namespace
{
// A chair that runs or moves faster than this carries the character seated in it.
constexpr float QV_SEAT_LOCK_SPEED = 2.0f;
// The approach into a chair ends this close to it.
constexpr float QV_CHAIR_ARRIVAL = 0.2f;
// A seated character this close (horizontally) to the chair's centre has reached its seat.
constexpr float QV_SEAT_REACHED = 0.25f;
// How far apart the closest points between character and chair are looked for.
constexpr float QV_CHAIR_CONTACT_TOLERANCE = 0.1f;

// The physics object of a chair when it is a body or a controller (the kinds a seat can be).
QVPhysicsObject* GetChairObject(QVEntity* inChair)
{
    QVPhysicsObject* object = inChair ? inChair->GetPhysicsObject() : nullptr;
    if (!object || (!object->IsPhysicsBody() && !object->IsPhysicsActor()))
        return nullptr;
    return object;
}

// The chair runs (its script says so) or its body moves faster than the lock speed.
bool IsChairMoving(QVEntity& inChair, const QVKitBody* inBody)
{
    if (inChair.GetScript().GetBool("Running", false))
        return true;
    if (!inBody)
        return false;
    const QVKitVec3 v = inBody->GetLinearVelocity();
    return QVVector(v.x, v.y, v.z).LengthSqr() > QV_SEAT_LOCK_SPEED * QV_SEAT_LOCK_SPEED;
}
} // namespace

void QVPhysicsActor::SitInChair(QVEntity* inChair)
{
    QVPhysicsObject* object = GetChairObject(inChair);
    if (!object)
        return;
    mChairID = inChair->GetID();
    mSeatReached = false;
    // Character and chair share the character's system group: they no longer collide.
    const QVKitBody* body = object->GetKitBody();
    const int32_t layer = body ? static_cast<int32_t>(body->GetFilterInfo() & 0x1Fu) : object->GetCollisionLayer();
    object->SetCollisionFilter(layer, mCollisionGroup);
    SetMode(QV_MODE_SEATED);
}

void QVPhysicsActor::LeaveChair()
{
    QVEntity* chair = mChairID.IsValid() ? GetEntityHost().FindEntity(mChairID) : nullptr;
    if (QVPhysicsObject* object = GetChairObject(chair))
    {
        const QVKitBody* body = object->GetKitBody();
        const int32_t layer = body ? static_cast<int32_t>(body->GetFilterInfo() & 0x1Fu) : object->GetCollisionLayer();
        object->SetCollisionFilter(layer, 0);
    }
    mChairID = QVID::None();
    mSeatReached = false;
    // Getting up ends the seat, also when the chair is gone: a seated character without a chair
    // would otherwise stay seated for good.
    if (mSeatLocked)
    {
        mSeatLocked = false;
        UpdateMotionType();
    }
    SetMode(QV_MODE_WALK);
}

QVVector QVPhysicsActor::GetChairApproachVelocity()
{
    QVEntity* chair = GetEntityHost().FindEntity(mChairApproachID);
    if (!chair)
    {
        mChairApproachID = QVID::None();
        return QVVector(0.0f, 0.0f, 0.0f);
    }
    const QVVector v(chair->GetWorldTranslate().Minus(GetWorldTranslate()));
    if (v.Length() < QV_CHAIR_ARRIVAL)
        mChairApproachID = QVID::None();
    return v;
}

QVVector QVPhysicsActor::GuideIntoChair(QVEntity& inChair, const QVKitBody& inChairBody, const QVVector& inOffset,
                                        const QVVector& inVelocity) const
{
    const QVScriptVar& script = inChair.GetScript();
    const bool sidesOnly = script.GetBool("ChairTypeSidesOnly", false);
    const bool backwards = script.GetBool("ChairBackwards", false);
    QVKitVec3 position;
    QVKitQuat rotation;
    inChairBody.GetPose(position, rotation);
    const QVVector a = QVRotateByKitQuat(rotation, QVVector(0.0f, backwards ? -1.0f : 1.0f, 0.0f));
    const QVVector b = a.Times(-1.0f);
    // How far in front of the chair the character is: walking in from behind is turned aside,
    // from the front it is let through.
    const float f = inOffset.Dot(a);
    QVVector v = inVelocity.RemoveAxis(b, QVRemapClamped(f, 0.25f, 0.0f, 0.0f, 1.0f));
    float k = QVRemapClamped(f, -0.2f, 0.0f, 1.0f, 0.0f);
    if (k > 0.0f)
        v = v.Plus(a.Times(k));
    if (sidesOnly)
    {
        k = QVRemapClamped(f, 0.2f, 0.0f, 1.0f, 0.0f);
        if (k > 0.0f)
            v = v.Minus(a.Times(k));
    }
    return v;
}

QVVector QVPhysicsActor::GetSeatVelocity(const QVVector& inVelocity)
{
    SetMode(QV_MODE_SEATED);
    QVEntity* owner = GetOwnerEntity();
    QVCharacterActor* actor = owner ? owner->AsCharacterActor() : nullptr;
    QVEntity* chair = GetEntityHost().FindEntity(mChairID);
    if (!chair)
    {
        // The chair is gone: the character gets up and walks.
        if (actor)
            actor->SetCurrentChair(nullptr);
        LeaveChair();
        return inVelocity;
    }
    QVPhysicsObject* chairObject = GetChairObject(chair);
    QVKitBody* chairBody = chairObject ? chairObject->GetKitBody() : nullptr;
    if (!chairBody || !mCharacterBody)
        return inVelocity;

    std::vector<QVKitClosestPoint> points;
    QVKitGetClosestPoints(*mCharacterBody->GetBody(), *chairBody, QV_CHAIR_CONTACT_TOLERANCE, points);
    bool deep = false;
    bool touching = false;
    for (const QVKitClosestPoint& point : points)
    {
        deep = deep || point.mDistance < -mRadius;
        touching = touching || point.mDistance < 0.0f;
    }

    const QVKitVec3 own = mCharacterBody->GetBody()->GetPosition();
    const QVKitVec3 seat = chairBody->GetPosition();
    const QVVector r(own.x - seat.x, own.y - seat.y, 0.0f);
    const float dir = -r.Unit().Dot(inVelocity.Unit());

    QVVector v = inVelocity;
    if (deep)
    {
        v = v.Times(0.4f);
        const float h = r.Length();
        if (h < QV_SEAT_REACHED)
            mSeatReached = true;
        // The chair's front and back guide a character walking in (a sides-only chair turns it
        // back from its ends). Once in the seat they no longer hold it: a walk off the chair's
        // front or back gets up as one off its side does (a bike stopped under its rider kept
        // the walking keys from moving it at all; only a strafe got off).
        if (!mSeatReached)
            v = GuideIntoChair(*chair, *chairBody, r, v);
        if (dir >= 0.0f && h < 0.5f)
        {
            // A pull toward the seat's centre: nothing at the centre, 5 x r at half a unit.
            const float t = QVRemapClamped(h, 0.0f, 0.5f, 0.0f, 1.0f);
            const float s = (t - 1.0f) * (t - 1.0f) * (t - 1.0f) + 1.0f;
            v = v.Plus(r.Times(-s * 5.0f));
        }
    }

    if (!touching && dir < 0.0f)
    {
        if (actor)
            actor->SetCurrentChair(nullptr);
        LeaveChair();
    }
    else if (IsChairMoving(*chair, chairBody))
    {
        // Carried by the chair, the character is in its seat wherever on it the lock held it.
        mSeatReached = true;
        mSeatLocked = true;
        UpdateMotionType();
        if (actor)
            actor->AttachToChair(chair);
    }
    return v;
}

void QVPhysicsActor::UpdateSeatLock()
{
    QVEntity* chair = GetEntityHost().FindEntity(mChairID);
    QVPhysicsObject* chairObject = GetChairObject(chair);
    if (chair && IsChairMoving(*chair, chairObject ? chairObject->GetKitBody() : nullptr))
        return;
    mSeatLocked = false;
    UpdateMotionType();
    // Off the chair's frame, back into the planet it lies in.
    QVEntity* owner = GetOwnerEntity();
    QVObject* parent = owner ? owner->GetParent() : nullptr;
    QVWorldspaceEntity* planet = parent ? parent->GetPlanet() : nullptr;
    if (owner && planet && planet != parent)
        owner->SetParent(planet);
}
