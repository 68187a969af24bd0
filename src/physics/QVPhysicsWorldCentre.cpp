/*
 * Keeps the physics world centred near a focus entity and converts between planet frames and the
 * world's local coordinates. Two steps link them: a planet position is first brought into the
 * owner's frame, then mCentre, which is held in that frame, is subtracted; the way back runs in
 * reverse. UpdateCentre moves the centre in grid steps through Shift, and the containment tests
 * measure entities against the same centre.
 */
#include "physics/QVPhysicsEntityInfo.h"
#include "physics/QVPhysicsObject.h"
#include "physics/QVPhysicsWorld.h"
#include "physics/QVPhysicsWorldOwner.h"
#include "entities/QVWorldspaceFrame.h"
#include "platform/physics/QVKitWorld.h"
#include "runtime/QVTransform.h"

#include <cmath>

namespace
{
// Half away from zero.
double RoundToGrid(double inValue, double inGrid)
{
    // With a grid of 100, 149 gives 100, 150 gives 200 and -150 gives -200.
    return std::round(inValue / inGrid) * inGrid;
}
} // namespace

void QVPhysicsWorld::UpdateCentre()
{
    if (!mpOwner || !mpOwner->IsInScene())
    {
        // Outside a scene the world is emptied and the centre reset, so a later entry starts from
        // the origin.
        RemoveAllObjects();
        mCentre = QVPreciseVector(0.0, 0.0, 0.0);
        return;
    }
    if (mRecentre)
        if (const QVPhysicsEntityInfo* focus = mpOwner->GetRecentreEntity())
        {
            const QVPreciseVector p = GetEntityPosition(focus);
            const QVPreciseVector g(RoundToGrid(p.x, mQuarterExtent), RoundToGrid(p.y, mQuarterExtent), RoundToGrid(p.z, mQuarterExtent));
            const QVPreciseVector d = g - mCentre;
            const double length = d.Length();
            // Only shift when the focus is well past the middle between the old and the new
            // centre, so a player walking to and fro over a grid line does not shift each time.
            if (length > 0.5 * mQuarterExtent && (p - mCentre).Length() / length > 0.75)
                Shift(d);
        }
    // Runs after a possible shift, so it works with the new centre.
    AddTerrainsInBounds();
}

void QVPhysicsWorld::Shift(const QVPreciseVector& inDelta)
{
    if (!mpKitWorld)
        return;
    // The contents move against the centre: to move the centre by +100, everything is shifted by
    // -100. The kit returns the shift it applied, and the projectiles and mCentre follow that
    // value rather than the request, or they would drift from the bodies.
    const QVKitVec3 applied =
        mpKitWorld->Shift({static_cast<float>(-inDelta.x), static_cast<float>(-inDelta.y), static_cast<float>(-inDelta.z)});
    const QVPreciseVector e(applied.x, applied.y, applied.z);
    for (const QVSmartReference<QVPhysicsObject>& projectile : mProjectiles)
        projectile->OnWorldShift(e);
    mCentre -= e;
}

bool QVPhysicsWorld::IsWellInside(const QVPhysicsEntityInfo* inEntity) const
{
    if (!mpOwner || !inEntity)
        return false;
    const QVPreciseVector p = GetEntityPosition(inEntity);
    const double r = inEntity->GetPhysicsBoundingRadius();
    // Stricter than IsOutside, which uses the full half extent, so an entity near the border is
    // neither well inside nor outside. With half extent 100, centre 0 and radius 5, position 80 is
    // well inside, 90 is in between and 96 is outside.
    const double limit = 0.9 * mHalfExtent;
    for (int axis = 0; axis < 3; ++axis)
    {
        const double v = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        const double c = axis == 0 ? mCentre.x : axis == 1 ? mCentre.y : mCentre.z;
        if (v - r < c - limit || v + r > c + limit)
            return false;
    }
    return true;
}

bool QVPhysicsWorld::IsOutside(const QVPhysicsEntityInfo* inEntity) const
{
    if (!mpOwner || !inEntity)
        return true;
    const QVPreciseVector p = GetEntityPosition(inEntity);
    const double r = inEntity->GetPhysicsBoundingRadius();
    for (int axis = 0; axis < 3; ++axis)
    {
        const double v = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        const double c = axis == 0 ? mCentre.x : axis == 1 ? mCentre.y : mCentre.z;
        // Reaching over one face is enough; the sphere need not have left the box entirely.
        if (v - r < c - mHalfExtent || v + r > c + mHalfExtent)
            return true;
    }
    return false;
}

bool QVPhysicsWorld::GetPlanetToOwner(const QVWorldspaceFrame* inPlanet, QVTransform& outTransform) const
{
    const QVWorldspaceFrame* owner = mpOwner ? mpOwner->GetOwnerFrame() : nullptr;
    // False means there is nothing to convert and outTransform is untouched; the callers then use
    // their input as already being in the owner's frame.
    if (!inPlanet || !owner || inPlanet == owner)
        return false;
    // The target frame comes first in this call; GetOwnerToPlanet passes the two the other way
    // round.
    QVGetTransformBetweenWorldspaces(owner, inPlanet, outTransform);
    return true;
}

bool QVPhysicsWorld::GetOwnerToPlanet(const QVWorldspaceFrame* inPlanet, QVTransform& outTransform) const
{
    const QVWorldspaceFrame* owner = mpOwner ? mpOwner->GetOwnerFrame() : nullptr;
    if (!inPlanet || !owner || inPlanet == owner)
        return false;
    QVGetTransformBetweenWorldspaces(inPlanet, owner, outTransform);
    return true;
}

QVPreciseVector QVPhysicsWorld::GetEntityPosition(const QVPhysicsEntityInfo* inEntity) const
{
    // Reads the entity unchecked, so callers rule out null first.
    const QVPreciseVector position = inEntity->GetPhysicsPosition();
    QVTransform toOwner;
    return GetPlanetToOwner(inEntity->GetPhysicsPlanet(), toOwner) ? toOwner.TransformPrecise(position) : position;
}

void QVPhysicsWorld::ToWorldLocal(const QVWorldspaceFrame* inPlanet, QVTransform& ioTransform) const
{
    QVTransform toOwner;
    if (GetPlanetToOwner(inPlanet, toOwner))
        ioTransform = toOwner.ComposePrecise(ioTransform);
    // The centre must come off last, since it is expressed in the owner's frame and not in the
    // planet's.
    ioTransform.SetTranslate(ioTransform.GetTranslate() - mCentre);
}

void QVPhysicsWorld::ToWorldLocalPosition(const QVWorldspaceFrame* inPlanet, const QVPreciseVector& inPosition,
                                          QVPreciseVector& outPosition) const
{
    QVTransform toOwner;
    outPosition = (GetPlanetToOwner(inPlanet, toOwner) ? toOwner.TransformPrecise(inPosition) : inPosition) - mCentre;
}

void QVPhysicsWorld::ToWorldVector(const QVWorldspaceFrame* inPlanet, const QVVector& inVector, QVVector& outVector) const
{
    QVTransform toOwner;
    // No centre is subtracted, because a vector has no position.
    outVector = GetPlanetToOwner(inPlanet, toOwner) ? toOwner.TransformNormal(inVector) : inVector;
}

void QVPhysicsWorld::FromWorldLocalPosition(const QVWorldspaceFrame* inPlanet, const QVPreciseVector& inPosition,
                                            QVPreciseVector& outPosition) const
{
    // Undoes ToWorldLocalPosition in reverse order: with the centre at 400, local 25 becomes 425
    // in the owner's frame before any planet transform.
    const QVPreciseVector inOwner = inPosition + mCentre;
    QVTransform toPlanet;
    outPosition = GetOwnerToPlanet(inPlanet, toPlanet) ? toPlanet.TransformPrecise(inOwner) : inOwner;
}

void QVPhysicsWorld::FromWorldVector(const QVWorldspaceFrame* inPlanet, const QVVector& inVector, QVVector& outVector) const
{
    QVTransform toPlanet;
    outVector = GetOwnerToPlanet(inPlanet, toPlanet) ? toPlanet.TransformNormal(inVector) : inVector;
}
