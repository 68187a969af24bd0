/*
 * Casts rays through a physics world and runs the per-step and per-frame work of its effects and
 * sensors. A ray is converted to kit coordinates, its sorted hits are turned back into each hit
 * entity's own frame, and a portal hands the rest of the ray to the linked world. Effects all run
 * each step, while sensors take turns through cursors kept between frames.
 */
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/entity/QVEntity.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "platform/physics/QVKitCollidable.h"
#include "platform/physics/QVKitWorld.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr float QV_PORTAL_MIN_FRACTION = 0.0001f;
constexpr int32_t QV_SENSORS_PER_FRAME = 5;

// Runs inRun on the next five objects of the list from the cursor on, wrapping round; an
// object may leave the list while it runs.
void RunRoundRobin(QVArray<QVSmartReference<QVPhysicsObject>>& ioList, int32_t& ioCursor, void (QVPhysicsObject::*inRun)())
{
    // Capped by the list size so that a short list does not run an object twice. With 7 objects
    // and the cursor at 5, objects 5, 6, 0, 1 and 2 run and the cursor ends at 3.
    const int32_t count = std::min(ioList.GetCount(), QV_SENSORS_PER_FRAME);
    for (int32_t i = 0; i < count; ++i)
    {
        if (ioList.IsEmpty())
            break;
        if (ioCursor >= ioList.GetCount())
            ioCursor = 0;
        // The counted reference keeps the object alive if it leaves the list during its own call.
        QVSmartReference<QVPhysicsObject> object = ioList[ioCursor];
        (object.Get()->*inRun)();
        ++ioCursor;
    }
}
} // namespace

void QVPhysicsWorld::CastRay(const QVEntity* inCaster, const QVPreciseVector& inOrigin, const QVVector& inDirection,
                             float inLength, QVArray<QVPickResult>& ioResults, float inTravelled) const
{
    if (!mpKitWorld)
        return;
    const QVWorldspaceFrame* casterPlanet = inCaster ? inCaster->GetPhysicsFace().GetPhysicsPlanet() : nullptr;
    QVPreciseVector o;
    ToWorldLocalPosition(casterPlanet, inOrigin, o);
    QVVector u;
    ToWorldVector(casterPlanet, inDirection, u);
    const QVPreciseVector span(static_cast<double>(u.x) * inLength, static_cast<double>(u.y) * inLength, static_cast<double>(u.z) * inLength);
    const QVPreciseVector end = o + span;

    std::vector<QVKitRayHit> hits;
    mpKitWorld->CastRay(QVConvertVectorToHavok(o), QVConvertVectorToHavok(end), QV_LAYER_RAY, hits);
    // The order matters beyond the results: the loop stops at a portal, so nearer hits must
    // already have been added.
    QVKitSortHits(hits);

    for (const QVKitRayHit& hit : hits)
    {
        auto* object = static_cast<QVPhysicsObject*>(hit.mpCollidable ? hit.mpCollidable->GetUserObject() : nullptr);
        const QVEntity* entity = object ? object->GetPhysicsEntity() : nullptr;
        if (!entity || entity == inCaster)
            continue;
        const QVPhysicsFace& face = entity->GetPhysicsFace();
        if (face.IsPhysicsPortal())
        {
            QVPhysicsWorld* farWorld = face.GetLinkedPortalWorld();
            // A continued ray starts at the portal's position, so a portal hit at almost zero
            // fraction is passed over instead of sending the ray back through it.
            if (hit.mFraction > QV_PORTAL_MIN_FRACTION && farWorld && farWorld != this)
            {
                // The ray goes on behind the portal; this world's later hits are hidden by it.
                const float t = hit.mFraction * inLength;
                const QVPreciseVector origin = inOrigin + QVPreciseVector(inDirection.x, inDirection.y, inDirection.z) * static_cast<double>(t);
                // Origin and direction stay in the caster's frame, and the far world converts them
                // itself. With length 100 and a portal at fraction 0.3, 70 remain; a hit halfway
                // along them gets distance 30 + 35 = 65.
                farWorld->CastRay(inCaster, origin, inDirection, inLength - t, ioResults, inTravelled + t);
                return;
            }
            continue;
        }
        QVPickResult& result = ioResults.AddDefault();
        result.mEntityID = face.GetPhysicsEntityID();
        result.mpObject = object;
        result.mpWorldspace = face.GetPhysicsPlanet();
        FromWorldLocalPosition(result.mpWorldspace, o + span * static_cast<double>(hit.mFraction), result.mPosition);
        FromWorldVector(result.mpWorldspace, QVConvertVectorFromHavok(hit.mNormal), result.mNormal);
        result.mDistance = inTravelled + hit.mFraction * inLength;
    }
}

void QVPhysicsWorld::UpdateSensors()
{
    // Five of each per frame, round-robin.
    RunRoundRobin(mSensors, mSensorCursor, &QVPhysicsObject::Sense);
    RunRoundRobin(mVisionSensors, mVisionSensorCursor, &QVPhysicsObject::RefreshSight);
}

void QVPhysicsWorld::UpdateEffects(float inDeltaTime)
{
    // A copy: an effect may end itself (and leave the list) during its step.
    const QVArray<QVSmartReference<QVPhysicsObject>> effects = mEffects;
    for (const QVSmartReference<QVPhysicsObject>& effect : effects)
    {
        // An age of exactly zero marks the first step, so the age may only grow after the call.
        effect->StepEffect(effect->GetEffectAge() == 0.0f);
        effect->SetEffectAge(effect->GetEffectAge() + inDeltaTime);
    }
}
