// What the player looks at: the camera's forward ray, the cones over targetable entities and
// planets, and the ground of the current planet hiding a target.
#include "entities/QVWorldspaceFrame.h"
#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "runtime/containers/QVSmartReference.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The entity's script answers "CheckCanBeLookedAt" (called with the instance); anything but a
// boolean, a missing method included, counts as yes.
bool CanBeLookedAt(const QVEntity& inEntity)
{
    const QVScriptVar answer = inEntity.GetScript().CallMethod("CheckCanBeLookedAt");
    return !answer.IsBool() || answer.AsBool(true);
}

// The first planet entity from the node up, the node included.
const QVObject* FindPlanetFrom(const QVObject* inNode)
{
    for (const QVObject* node = inNode; node; node = node->GetParent())
    {
        if (node->IsPlanetEntity())
            return node;
    }
    return nullptr;
}

bool HasTarget(const QVPickResult& inPick)
{
    return inPick.mEntityID.IsValid();
}
} // namespace

void QVCameraEntity::UpdateLookAt()
{
    mLookAt = QVPickResult();
    QVWorldspaceEntity* worldspace = mpPlanet;
    QVEntityScene* scene = mpScene;
    if (scene && worldspace)
    {
        QVEntity* owner = FindParentEntity();
        const QVObject* planet = FindPlanetFrom(this);
        const QVPreciseVector origin = mWorldTransform.mTranslation;
        const QVVector forward = mWorldTransform.GetForward();
        float screenDistance = 0.0f;
        if (TakeRayHit(*worldspace, origin, forward, owner, screenDistance))
            TakeHoloscreenHit(*worldspace, origin, forward, owner, screenDistance);

        const QVEntity* control = scene->GetPlayerControlledActor();
        const float cone = control && control->IsVehicleActor() ? QV_VEHICLE_LOOK_AT_COSINE : QV_LOOK_AT_COSINE;
        if (!HasTarget(mLookAt))
            TakeTargetableInCone(*scene, planet, cone);
        if (!HasTarget(mLookAt))
            TakePlanetInCone(*scene, planet, cone);
    }

    // The ground test runs once per new target; a target the ground hid stays hidden while the
    // player keeps looking at it.
    if (!HasTarget(mLookAt) || (mpCurrentPlanet && mLookAt.mEntityID == mpCurrentPlanet->GetID()))
    {
        mLastLookAtID = QVID::None();
        mLookAtReplaced = false;
    }
    else if (mLookAt.mEntityID != mLastLookAtID)
    {
        mLastLookAtID = mLookAt.mEntityID;
        CheckAdditionalLookAt();
        mLookAtReplaced = mLookAt.mEntityID != mLastLookAtID;
    }
    else if (mLookAtReplaced)
    {
        mLookAt = QVPickResult();
    }
}

bool QVCameraEntity::TakeRayHit(QVWorldspaceEntity& ioWorldspace, const QVPreciseVector& inOrigin, const QVVector& inForward,
                                QVEntity* inOwner, float& outScreenDistance)
{
    QVArray<QVPickResult> hits(4);
    ioWorldspace.PickWorld(this, inOrigin, inForward, QV_LOOK_AT_LENGTH, hits);
    const QVEntityHost& host = GetHost();
    for (int32_t i = 0; i < hits.GetCount(); ++i)
    {
        const QVPickResult& hit = hits[i];
        const QVSmartReference<QVEntity> entity(host.FindEntity(hit.mEntityID));
        if (!entity)
            continue;
        if (hit.mpObject && hit.mpObject->IsHoloscreen())
        {
            outScreenDistance = hit.mDistance;
            return true;
        }
        if (entity.Get() == inOwner)
            continue;
        if (CanBeLookedAt(*entity))
        {
            mLookAt = hit;
            return false;
        }
        // A part that refuses may belong to an entity that accepts: the hit then names it.
        QVObject* parent = entity->GetParent();
        QVEntity* parentEntity = parent ? parent->AsEntity() : nullptr;
        if (parentEntity && !parentEntity->IsWorldspaceEntity() && CanBeLookedAt(*parentEntity))
        {
            mLookAt = hit;
            mLookAt.mEntityID = parentEntity->GetID();
            return false;
        }
    }
    return false;
}

void QVCameraEntity::TakeHoloscreenHit(QVWorldspaceEntity& ioWorldspace, const QVPreciseVector& inOrigin,
                                       const QVVector& inForward, QVEntity* inOwner, float inScreenDistance)
{
    QVEntity* around = static_cast<QVEntity&>(ioWorldspace).GetParentWorldspace();
    QVWorldspaceEntity* outer = around ? around->AsWorldspaceEntity() : nullptr;
    if (!outer)
        return;
    const QVEntity* container = ioWorldspace.FindParentEntity();
    // The same line of sight: the outer world takes the origin and direction in the frame of
    // the caster's worldspace.
    QVArray<QVPickResult> hits(4);
    outer->PickWorld(this, inOrigin, inForward, QV_HOLOSCREEN_LOOK_AT_LENGTH, hits);
    const QVEntityHost& host = GetHost();
    for (int32_t i = 0; i < hits.GetCount(); ++i)
    {
        const QVPickResult& hit = hits[i];
        const QVSmartReference<QVEntity> entity(host.FindEntity(hit.mEntityID));
        if (!entity || entity.Get() == inOwner || entity.Get() == container || hit.mDistance <= inScreenDistance)
            continue;
        if (CanBeLookedAt(*entity))
        {
            mLookAt = hit;
            return;
        }
    }
}

void QVCameraEntity::TakeTargetableInCone(const QVEntityScene& inScene, const QVObject* inPlanet, float inConeCosine)
{
    const QVEntity* control = inScene.GetPlayerControlledActor();
    const QVArray<QVEntity*>& targetables = inScene.GetTargetables();
    QVSmartReference<QVEntity> best;
    float bestCosine = -1.0f;
    float bestDistance = 0.0f;
    // A script may change the list: the count is read again every time.
    for (int32_t i = 0; i < targetables.GetCount(); ++i)
    {
        const QVSmartReference<QVEntity> entity(targetables[i]);
        if (!entity || entity.Get() == control)
            continue;
        const QVVector toCentre = GetLocalVectorToCenter(entity.Get());
        const float length = toCentre.Length();
        const QVVector direction = length > 0.0f ? toCentre / length : toCentre;
        // The wider cone holds for worldspaces and the entities of the camera's own planet.
        const bool nearby = entity->IsWorldspaceEntity() ||
                            (inPlanet && static_cast<const QVObject*>(entity->GetPlanet()) == inPlanet);
        const float threshold = nearby ? inConeCosine : QV_LOOK_AT_COSINE;
        if (threshold <= direction.y && direction.y > bestCosine && CanBeLookedAt(*entity))
        {
            best = entity;
            bestCosine = direction.y;
            bestDistance = length;
        }
    }
    if (best)
    {
        mLookAt.mEntityID = best->GetID();
        mLookAt.mDistance = bestDistance;
    }
}

void QVCameraEntity::TakePlanetInCone(const QVEntityScene& inScene, const QVObject* inPlanet, float inConeCosine)
{
    const QVTransform own = GetSceneOrientation();
    const QVVector forward = own.GetForward();
    const QVArray<QVEntity*>& planets = inScene.GetPlanets();
    QVSmartReference<QVEntity> best;
    double bestCosine = -1.0;
    double bestDistance = 0.0;
    for (int32_t i = 0; i < planets.GetCount(); ++i)
    {
        const QVSmartReference<QVEntity> planet(planets[i]);
        if (!planet || planet.Get() == inPlanet)
            continue;
        const QVPreciseVector toCentre = planet->GetSceneOrientation().mTranslation - own.mTranslation;
        const double distance = toCentre.Length();
        // A camera at the very centre sees the planet in no direction.
        if (distance <= 0.0)
            continue;
        // The cosine of the angle between the centre and the rim of the planet's disc.
        const double radius = planet->GetBoundsRadius();
        const double rimCosine = distance / std::sqrt(distance * distance + radius * radius);
        const double threshold = std::min(rimCosine, static_cast<double>(inConeCosine));
        const double cosine = QVPreciseVector(forward).Dot(toCentre) / distance;
        if (threshold <= cosine && cosine > bestCosine && CanBeLookedAt(*planet))
        {
            best = planet;
            bestCosine = cosine;
            bestDistance = distance;
        }
    }
    if (best)
    {
        mLookAt.mEntityID = best->GetID();
        mLookAt.mDistance = static_cast<float>(bestDistance);
    }
}

void QVCameraEntity::CheckAdditionalLookAt()
{
    QVWorldspaceEntity* worldspace = mpPlanet;
    QVEntity* ground = mpCurrentPlanet;
    if (!mpScene || !worldspace || !ground)
        return;
    const bool hasTarget = HasTarget(mLookAt);
    double distance = hasTarget ? mLookAt.mDistance : FLT_MAX;
    QVPreciseVector origin = mWorldTransform.mTranslation;
    QVVector direction = mWorldTransform.GetForward();
    if (QVEntity* target = hasTarget ? GetHost().FindEntity(mLookAt.mEntityID) : nullptr)
    {
        // The line of sight to the target's origin, in the worldspace's axes.
        const QVVector toTarget = mWorldTransform.TransformNormal(GetLocalVectorTo(target, QVVector()));
        distance = toTarget.Length();
        if (distance > 0.0)
            direction = toTarget / static_cast<float>(distance);
    }

    const QVTerrainSurface* surface = ground->GetTerrainSurface();
    const double groundDistance = surface ? surface->RayTerrain(worldspace, origin, direction, distance) : FLT_MAX;
    if (groundDistance >= FLT_MAX || groundDistance >= QV_GROUND_HIDES_TARGET * distance)
        return;
    QVWorldspaceEntity* groundSpace = ground->AsWorldspaceEntity();
    if (!groundSpace)
        return;
    if (groundSpace != worldspace)
    {
        QVTransform toGround;
        QVGetTransformBetweenWorldspaces(groundSpace, worldspace, toGround);
        origin = toGround.TransformPrecise(origin);
        direction = toGround.TransformNormal(direction);
    }
    // The ground point is in the planet's frame, and the record says so.
    mLookAt.mPosition = origin + QVPreciseVector(direction) * groundDistance;
    mLookAt.mDistance = static_cast<float>(groundDistance);
    mLookAt.mEntityID = ground->GetID();
    mLookAt.mpWorldspace = groundSpace;
}
