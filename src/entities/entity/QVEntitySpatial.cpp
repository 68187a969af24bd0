// QVEntity: where other entities, points and velocities lie as seen from an entity, its place in
// its current planet's frame and in the scene, bounds gaps, level angles, the in-space boundary
// and the closest actor. Every query reads the transforms the last update left; none updates
// them first. Changes of frame go through the precise relative transform, so entities far from
// a planet's centre keep their precision.

#include "entities/entity/QVEntity.h"

#include "entities/QVWorldspaceVector.h"
#include "entities/capabilities/QVActorFace.h"
#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "platform/physics/QVKitBody.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScriptVar.h"

#include <cfloat>
#include <cmath>

namespace
{
// The worldspace of the entity: its mpPlanet, or itself for a worldspace entity.
QVWorldspaceEntity* WorldspaceOf(const QVEntity& inEntity)
{
    return const_cast<QVEntity&>(inEntity).GetPlanet();
}

// The vector expressed in the matrix's axes: its right, forward and up components.
QVVector InAxes(const QVVector& inVector, const QVMatrix& inAxes)
{
    return QVVector(inVector.x * inAxes.m[0][0] + inVector.y * inAxes.m[0][1] + inVector.z * inAxes.m[0][2],
                    inVector.x * inAxes.m[1][0] + inVector.y * inAxes.m[1][1] + inVector.z * inAxes.m[1][2],
                    inVector.x * inAxes.m[2][0] + inVector.y * inAxes.m[2][1] + inVector.z * inAxes.m[2][2]);
}

// The candidate nearest to the entity's bounds centre; skipped: the entity itself and dead
// actors. A later candidate replaces the one found only when strictly nearer.
template <typename TList>
QVEntity* FindClosest(const QVEntity& inEntity, const QVWorldspaceEntity* inWorldspace, const TList& inCandidates)
{
    const QVPreciseVector& here = inEntity.GetBounds().mCenter;
    QVEntity* closest = nullptr;
    double closestDistance = 0.0;
    for (QVEntity* candidate : inCandidates)
    {
        if (!candidate || candidate == &inEntity)
            continue;
        if (const QVActorFace* actor = candidate->GetActorFace(); actor && actor->IsDeadActor())
            continue;
        const double distance = (candidate->GetBoundsInWorldspace(inWorldspace).mCenter - here).LengthSqr();
        if (!closest || distance < closestDistance)
        {
            closest = candidate;
            closestDistance = distance;
        }
    }
    return closest;
}
// The entity's physics body when it is in a physics world; null otherwise.
QVPhysicsObject* PhysicsBodyInWorld(const QVEntity& inEntity)
{
    QVObject* object = inEntity.GetEntityPhysicsObject();
    QVPhysicsObject* body = object ? object->GetPhysicsObject() : nullptr;
    return body && body->GetPhysicsWorld() ? body : nullptr;
}
} // namespace

// --- transforms between entities ---

void QVEntity::GetTransformTo(const QVEntity& inTarget, QVTransform& outTransform) const
{
    // A direct child: its local transform is already in this entity's frame.
    const QVObject* targetParent = inTarget.GetParent();
    if (targetParent && targetParent == this)
    {
        outTransform = inTarget.GetLocalTransform();
        return;
    }
    QVWorldspaceEntity* mine = WorldspaceOf(*this);
    QVWorldspaceEntity* theirs = WorldspaceOf(inTarget);
    if (mine == theirs)
    {
        outTransform = mWorldTransform.GetRelativePrecise(inTarget.GetOrientation());
        return;
    }
    if (IsWorldspaceEntity() && inTarget.IsWorldspaceEntity())
    {
        QVGetTransformBetweenWorldspaces(mine, theirs, outTransform);
        return;
    }
    const QVPlanetTransform tagged{theirs, inTarget.GetOrientation()};
    outTransform = mWorldTransform.GetRelativePrecise(tagged.GetIn(mine));
}

QVTransform QVEntity::GetTransformTo(const QVEntity* inTarget) const
{
    QVTransform result;
    if (inTarget)
        GetTransformTo(*inTarget, result);
    return result;
}

void QVEntity::GetTransformToCenter(const QVEntity& inTarget, QVTransform& outTransform) const
{
    const QVPlanetTransform centre = inTarget.GetBoundsCentreWorldspaceTransform();
    outTransform = mWorldTransform.GetRelativePrecise(centre.GetIn(WorldspaceOf(*this)));
}

QVTransform QVEntity::GetCurrentPlanetTransform() const
{
    if (mpCurrentPlanet == WorldspaceOf(*this))
        return mWorldTransform;
    if (mpCurrentPlanet)
        return mpCurrentPlanet->GetTransformTo(this);
    return mLocalTransform;
}

void QVEntity::SetPlanetPosition(const QVPreciseVector& inPosition)
{
    QVObject* parent = GetParent();
    QVEntity* parentEntity = parent ? parent->AsEntity() : nullptr;
    if (!parentEntity || parentEntity->IsPlanetEntity() || !mpCurrentPlanet)
    {
        // Without a current planet, GetPlanetPosition answers the local translation: the
        // position is taken as one.
        mLocalTransform.mTranslation = inPosition;
    }
    else
    {
        QVTransform at;
        at.mTranslation = inPosition;
        const QVTransform parentInPlanet = mpCurrentPlanet->GetTransformTo(parentEntity);
        mLocalTransform.mTranslation = parentInPlanet.GetTransformTo(at).mTranslation;
    }
    QVObject::UpdateTransformsAndBounds();
    OnTransformChanged();
    // A body in a physics world is posed there at once: a moving body's next read-back would
    // carry the entity back to where the body went (a dynamic body takes no target pose).
    if (QVPhysicsObject* body = PhysicsBodyInWorld(*this))
        body->OnTeleported();
}

void QVEntity::PutBackAt(const QVPreciseVector& inPosition)
{
    SetPlanetPosition(inPosition);
    QVPhysicsObject* body = PhysicsBodyInWorld(*this);
    if (QVKitBody* kit = body ? body->GetKitBody() : nullptr)
    {
        kit->SetLinearVelocity(QVKitVec3{0.0f, 0.0f, 0.0f});
        kit->SetAngularVelocity(QVKitVec3{0.0f, 0.0f, 0.0f});
    }
}

QVTransform QVEntity::GetSceneOrientation() const
{
    if (mpPlanet)
        return mpPlanet->GetSceneOrientation().Concat(mWorldTransform);
    return mWorldTransform;
}

// --- vectors and distances ---

QVVector QVEntity::GetLocalVectorTo(const QVEntity* inTarget, const QVVector& inOffset) const
{
    if (!inTarget)
    {
        QV_REPORT_ERROR("No Target");
        return QVVector(0.0f, 0.0f, 0.0f);
    }
    return GetTransformTo(inTarget).Transform(inOffset);
}

QVPreciseVector QVEntity::GetPreciseLocalVectorTo(const QVEntity* inTarget, double inX, double inY, double inZ) const
{
    if (!inTarget)
        return QVPreciseVector(0.0, 0.0, 0.0);
    return QVPreciseVector(inX, inY, inZ).TransformCoord(GetTransformTo(inTarget).GetMatrix());
}

QVVector QVEntity::GetLocalVectorToCenter(const QVEntity* inTarget) const
{
    return QVVector(GetPreciseLocalVectorToCenter(inTarget));
}

QVPreciseVector QVEntity::GetPreciseLocalVectorToCenter(const QVEntity* inTarget) const
{
    if (!inTarget)
        return QVPreciseVector(0.0, 0.0, 0.0);
    QVTransform centre;
    GetTransformToCenter(*inTarget, centre);
    return centre.mTranslation;
}

QVVector QVEntity::PredictLocalVectorTo(const QVEntity* inTarget, const QVVector& inOffset, float inTime) const
{
    if (!inTarget)
        return QVVector(0.0f, 0.0f, 0.0f);
    const QVVector there = inOffset.Plus(inTarget->GetLocalVelocity().Times(inTime));
    return GetTransformTo(inTarget).Transform(there).Minus(GetLocalVelocity().Times(inTime));
}

double QVEntity::GetLocalDistanceTo(const QVEntity& inOther) const
{
    return GetLocalVectorTo(&inOther, QVVector(0.0f, 0.0f, 0.0f)).Length();
}

double QVEntity::GetWorldDistanceTo(const QVEntity* inTarget) const
{
    if (!inTarget)
    {
        QV_REPORT_ERROR("No Target");
        return 0.0;
    }
    const QVTransform between = GetTransformTo(inTarget);
    if (between.mScale == 0.0f)
        return 0.0;
    return between.mTranslation.Length() / static_cast<double>(between.mScale);
}

double QVEntity::GetWorldBoundsDifference(const QVEntity* inTarget) const
{
    if (!inTarget)
        return 0.0;
    const QVBoundingSphere theirs = inTarget->GetBoundsInWorldspace(WorldspaceOf(*this));
    // An empty sphere (radius -FLT_MAX) counts as a point: its radius would turn the gap into
    // an overflow.
    const double myRadius = mBounds.IsEmpty() ? 0.0 : mBounds.mRadius;
    const double theirRadius = theirs.IsEmpty() ? 0.0 : theirs.mRadius;
    QVVector direction = QVVector(theirs.mCenter - mBounds.mCenter);
    const float length = direction.Unitize();
    if (static_cast<double>(length) <= myRadius + theirRadius)
        return 0.0;
    const QVVector gap = direction.Times(length)
                             .Minus(direction.Times(static_cast<float>(theirRadius)))
                             .Minus(direction.Times(static_cast<float>(myRadius)));
    return gap.Length();
}

QVVector QVEntity::GetTargetLocalVelocity(const QVEntity* inTarget) const
{
    if (!inTarget)
    {
        QV_REPORT_ERROR("GetTargetLocalVelocity() - apTarget is null");
        return QVVector(0.0f, 0.0f, 0.0f);
    }
    return GetTransformTo(inTarget).TransformNormal(inTarget->GetLocalVelocity()).Minus(GetLocalVelocity());
}

// --- own frame and world frame ---

QVVector QVEntity::GetLocalVectorToWorldPos(const QVVector& inPoint) const
{
    // A zero scale squeezes every point to one: no point can be taken back.
    if (mWorldTransform.mScale == 0.0f)
        return inPoint;
    return mWorldTransform.TransformInverse(inPoint);
}

QVVector QVEntity::GetWorldPosForLocalVector(const QVVector& inPoint) const
{
    return mWorldTransform.Transform(inPoint);
}

QVVector QVEntity::GetWorldDirForLocalVector(const QVVector& inDirection) const
{
    return mWorldTransform.TransformNormal(inDirection);
}

QVVector QVEntity::GetLocalDirForWorldVector(const QVVector& inDirection) const
{
    return mWorldTransform.TransformInverseNormal(inDirection);
}

QVVector QVEntity::GetWorldDirForLocalVectorIn(const QVVector& inDirection, QVWorldspaceEntity* inWorldspace) const
{
    const QVWorldspaceVector tagged{mpPlanet, mWorldTransform.TransformNormal(inDirection)};
    return tagged.GetIn(inWorldspace);
}

// --- level, space and neighbours ---

QVVector QVEntity::GetYawPitchRollToLevel() const
{
    // A current planet that is no planet entity (an anchor) has no surface to be level with.
    if (!mpCurrentPlanet || !mpCurrentPlanet->IsPlanetEntity())
        return QVVector(0.0f, 0.0f, 0.0f);
    const QVVector up = QVVector(GetPlanetPosition()).Unit();
    const QVTransform here = GetCurrentPlanetTransform();
    const QVVector forward = here.GetForward();

    // Roll: the entity's up seen across its forward axis, against the planet's up.
    QVVector upSeen = InAxes(here.GetUp(), QVOrientationFromForwardUp(forward, up));
    upSeen.y = 0.0f;
    upSeen.Unitize();
    const float roll = std::atan2(-upSeen.x, upSeen.z);

    // Pitch: the forward axis seen from the side, against the planet's horizon.
    QVVector forwardSeen = InAxes(forward, QVOrientationFromUpForward(forward, up));
    forwardSeen.x = 0.0f;
    forwardSeen.Unitize();
    const float pitch = std::atan2(-forwardSeen.z, forwardSeen.y);
    return QVVector(0.0f, pitch, roll);
}

bool QVEntity::GetIsInSpace() const
{
    if (!mpPlanet || mpPlanet->IsInteriorEntity() || !mpCurrentPlanet)
        return false;
    double top = 0.0;
    // A current planet without a definition (an anchor, a plain worldspace) has no atmosphere.
    const QVTerrainSurface* surface = mpCurrentPlanet->GetTerrainSurface();
    if (!surface || !surface->GetAtmosphereTop(top))
        return false;
    const float distance = static_cast<float>(GetPlanetPosition().Length());
    return top < static_cast<double>(distance);
}

QVVector QVEntity::GetPlanetUp() const
{
    if (mpPlanet && mpPlanet->IsPlanetEntity())
    {
        // At the planet's centre no direction is up: the default up stands in.
        const QVVector away = QVVector(mWorldTransform.mTranslation).Unit();
        if (!away.IsZero())
            return away;
    }
    return QVVector(0.0f, 0.0f, 1.0f);
}

QVEntity* QVEntity::GetClosestActor() const
{
    if (!mpScene)
        return nullptr;
    QVArray<QVEntity*> actors(1);
    mpScene->CollectActors(actors);
    return FindClosest(*this, mpPlanet, actors);
}

QVEntity* QVEntity::GetClosestVehicle() const
{
    if (!mpScene)
        return nullptr;
    return FindClosest(*this, mpPlanet, mpScene->GetVehicles());
}

void QVEntity::GetLocalActors(QVScriptVar& ioTable) const
{
    if (!mpScene)
        return;
    QVArray<QVEntity*> actors(1);
    mpScene->CollectActors(actors);
    for (int32_t i = 0; i < actors.GetCount(); ++i)
        ioTable.SetTableValue(i + 1, actors[i]->GetScript());
}

// --- worldspace frames ---

QVPlanetTransform QVEntity::GetWorldspaceTransform() const
{
    return QVPlanetTransform{WorldspaceOf(*this), mWorldTransform};
}

QVPlanetTransform QVEntity::GetBoundsCentreWorldspaceTransform() const
{
    QVPlanetTransform result = GetWorldspaceTransform();
    result.mTransform.mTranslation = mBounds.mCenter;
    return result;
}

QVBoundingSphere QVEntity::GetBoundsInWorldspace(const QVWorldspaceEntity* inWorldspace) const
{
    const QVWorldspaceEntity* mine = WorldspaceOf(*this);
    if (mine && mine == inWorldspace)
        return mBounds;
    if (mine)
    {
        QVTransform between;
        QVGetTransformBetweenWorldspaces(inWorldspace, mine, between);
        return mBounds.Transform(between);
    }
    if (!inWorldspace)
        return mBounds;
    return mBounds.Transform(inWorldspace->GetSceneOrientation().InvertPrecise());
}

void QVEntity::SetTransformFromWorldspace(QVWorldspaceEntity* inWorldspace, const QVTransform& inTransform)
{
    QVObject* parent = GetParent();
    if (!parent || parent == inWorldspace)
    {
        mLocalTransform = inTransform;
        return;
    }
    QVEntity* parentEntity = parent->AsEntity();
    if (!parentEntity)
        return;
    // Without a worldspace to carry the parent into, the parent's world transform stands.
    if (WorldspaceOf(*parentEntity) == inWorldspace || !inWorldspace)
        mLocalTransform = parentEntity->GetOrientation().GetRelativePrecise(inTransform);
    else
        mLocalTransform = inWorldspace->GetTransformTo(parentEntity).GetRelativePrecise(inTransform);
}

double QVEntity::GetPlanetDistance() const
{
    double surface = 0.0;
    const QVTerrainSurface* ground = mpCurrentPlanet ? mpCurrentPlanet->GetTerrainSurface() : nullptr;
    if (!ground || !ground->GetSurfaceRadiusAt(GetPlanetPosition(), surface))
        return static_cast<double>(FLT_MAX);
    return GetPlanetPosition().Length() - surface;
}

bool QVEntity::IsOverTerrain() const
{
    // Only a planet's physics world lists terrain patches. The planet's heights there must have
    // come too: the collision and the heights arrive in separate messages, and a body put on the
    // surface before its heights stands at the bare radius, which can lie far under the collision.
    if (!mpPlanet || !mpPlanet->IsPlanetEntity())
        return false;
    const QVPhysicsWorld* world = mpPlanet->GetPhysicsWorld();
    const QVPreciseVector position = GetWorldTranslate();
    const QVTerrainSurface* surface = mpPlanet->GetTerrainSurface();
    return world && world->IsOverTerrain(position) && surface && surface->IsSurfaceHeightKnownAt(position);
}
