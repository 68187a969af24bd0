/*
 * Keeps the kit's float coordinates small by moving a floating centre after a focus entity, and
 * converts between game and kit positions. A game position is first brought from its own
 * worldspace frame into the owner's, then mCentre is subtracted; the way back adds mCentre first
 * and changes frame second. UpdateCentre recentres through Shift, which changes kit poses and
 * mCentre together so that game positions stay put. The inside and outside tests measure
 * owner-frame positions against that same centre.
 */
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/entity/QVEntity.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "entities/QVWorldspaceFrame.h"
#include "platform/physics/QVKitWorld.h"
#include "runtime/math/QVTransform.h"

#include <cmath>

namespace
{
// Half away from zero.
double RoundToGrid(double inValue, double inGrid)
{
    // With a grid of 6250, 3125 goes up to 6250 while 3124 goes to 0.
    return std::round(inValue / inGrid) * inGrid;
}

// Whether a sphere (position, radius) reaches past the box of the half-extent around the
// centre on some axis.
bool ReachesPast(const QVPreciseVector& inPosition, double inRadius, const QVPreciseVector& inCentre, double inHalfExtent)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const double v = axis == 0 ? inPosition.x : axis == 1 ? inPosition.y : inPosition.z;
        const double c = axis == 0 ? inCentre.x : axis == 1 ? inCentre.y : inCentre.z;
        // Touching a side exactly does not count as past it, and one axis is enough.
        if (v - inRadius < c - inHalfExtent || v + inRadius > c + inHalfExtent)
            return true;
    }
    return false;
}
} // namespace

void QVPhysicsWorld::UpdateCentre()
{
    if (!mpOwner || !mpOwner->IsInScene())
    {
        // The objects must go before the centre is reset: kit poses are relative to mCentre, so
        // setting it directly, without Shift, would move the game position of anything still in
        // the world.
        RemoveAllObjects();
        mCentre = QVPreciseVector(0.0, 0.0, 0.0);
        mCentred = false;
        return;
    }
    if (mRecentre)
        if (const QVEntity* focus = mpOwner->GetRecentreEntity())
        {
            const QVPreciseVector p = GetEntityPosition(focus);
            const QVPreciseVector g(RoundToGrid(p.x, mQuarterExtent), RoundToGrid(p.y, mQuarterExtent), RoundToGrid(p.z, mQuarterExtent));
            const QVPreciseVector d = g - mCentre;
            // From centre 0 along one axis, a focus at 4000 rounds to 6250, but 4000 / 6250 = 0.64
            // keeps the centre; at 4700 the ratio is 0.752 and it moves. The length is tested
            // first, so a zero step never reaches the division.
            const double length = d.Length();
            // Only shift when the focus is well past the middle between the old and the new
            // centre, so a player walking to and fro over a grid line does not shift each time.
            if (length > 0.5 * mQuarterExtent && (p - mCentre).Length() / length > 0.75)
            {
                Shift(d);
                // Objects attached before the world had a focus were posed from its far origin:
                // on a planet's surface, 600 km out, a float pose lies on a 1/16 m grid, so a
                // loaded character could stand 3 cm in the ground or above it. Their game
                // positions kept the detail; they are posed from them again.
                if (!mCentred)
                    RestorePoses();
            }
            mCentred = true;
        }
    // Runs without a focus or a shift too, so a waiting terrain is tested again each frame.
    AddTerrainsInBounds();
}

void QVPhysicsWorld::Shift(const QVPreciseVector& inDelta)
{
    if (!mpKitWorld)
        return;
    // The kit moves opposite to the centre and returns the shift it applied, which is what mCentre
    // must follow. With centre 0 and a delta of 6250, kit position 7000 becomes 750, e is -6250
    // and the centre 6250, so the game position is still 7000.
    const QVPreciseVector e = QVConvertPositionFromHavok(mpKitWorld->Shift(QVConvertVectorToHavok(-inDelta)));
    for (const QVSmartReference<QVPhysicsObject>& projectile : mProjectiles)
        projectile->OnWorldShift(e);
    mCentre -= e;
}

void QVPhysicsWorld::RestorePoses()
{
    for (const auto* list : {&mBodies, &mActors, &mPhantoms})
    {
        // A copy: posing runs the objects' own code.
        const QVArray<QVSmartReference<QVPhysicsObject>> objects = *list;
        for (const QVSmartReference<QVPhysicsObject>& object : objects)
            object->OnTeleported();
    }
}

// Stricter than not being outside: at a half-extent of 25000 the limit here is 22500, so an entity
// between the two limits is neither well inside nor outside. A missing owner or entity counts as
// outside.
bool QVPhysicsWorld::IsWellInside(const QVEntity* inEntity) const
{
    if (!mpOwner || !inEntity)
        return false;
    return !ReachesPast(GetEntityPosition(inEntity), inEntity->GetPhysicsFace().GetPhysicsBoundingRadius(), mCentre, 0.9 * mHalfExtent);
}

bool QVPhysicsWorld::IsOutside(const QVEntity* inEntity) const
{
    if (!mpOwner || !inEntity)
        return true;
    return ReachesPast(GetEntityPosition(inEntity), inEntity->GetPhysicsFace().GetPhysicsBoundingRadius(), mCentre, mHalfExtent);
}

const QVWorldspaceFrame* QVPhysicsWorld::GetOtherOwnerFrame(const QVWorldspaceFrame* inPlanet) const
{
    const QVWorldspaceFrame* owner = mpOwner ? mpOwner->GetOwnerFrame() : nullptr;
    return inPlanet && owner && inPlanet != owner ? owner : nullptr;
}

bool QVPhysicsWorld::GetPlanetToOwner(const QVWorldspaceFrame* inPlanet, QVTransform& outTransform) const
{
    const QVWorldspaceFrame* owner = GetOtherOwnerFrame(inPlanet);
    // The target frame is the first argument, the source the second. When false is returned
    // outTransform is left untouched, and callers use their value as it is.
    if (owner)
        QVGetTransformBetweenWorldspaces(owner, inPlanet, outTransform);
    return owner != nullptr;
}

bool QVPhysicsWorld::GetOwnerToPlanet(const QVWorldspaceFrame* inPlanet, QVTransform& outTransform) const
{
    const QVWorldspaceFrame* owner = GetOtherOwnerFrame(inPlanet);
    if (owner)
        QVGetTransformBetweenWorldspaces(inPlanet, owner, outTransform);
    return owner != nullptr;
}

// The result is in the owner's frame with mCentre not yet subtracted. The entity must not be null.
QVPreciseVector QVPhysicsWorld::GetEntityPosition(const QVEntity* inEntity) const
{
    const QVPhysicsFace& face = inEntity->GetPhysicsFace();
    const QVPreciseVector position = face.GetPhysicsPosition();
    QVTransform toOwner;
    return GetPlanetToOwner(face.GetPhysicsPlanet(), toOwner) ? toOwner.TransformPrecise(position) : position;
}

void QVPhysicsWorld::ToWorldLocal(const QVWorldspaceFrame* inPlanet, QVTransform& ioTransform) const
{
    QVTransform toOwner;
    if (GetPlanetToOwner(inPlanet, toOwner))
        ioTransform = toOwner.ComposePrecise(ioTransform);
    // Subtracted last because mCentre is expressed in the owner's frame.
    ioTransform.SetTranslate(ioTransform.GetTranslate() - mCentre);
}

void QVPhysicsWorld::FromWorldLocal(const QVWorldspaceFrame* inPlanet, QVTransform& ioTransform) const
{
    ioTransform.mTranslation += mCentre;
    QVTransform toPlanet;
    if (GetOwnerToPlanet(inPlanet, toPlanet))
        ioTransform = toPlanet.ComposePrecise(ioTransform);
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
    // A direction has no origin, so mCentre plays no part here.
    outVector = GetPlanetToOwner(inPlanet, toOwner) ? toOwner.TransformNormal(inVector) : inVector;
}

void QVPhysicsWorld::FromWorldLocalPosition(const QVWorldspaceFrame* inPlanet, const QVPreciseVector& inPosition,
                                            QVPreciseVector& outPosition) const
{
    const QVPreciseVector inOwner = inPosition + mCentre;
    QVTransform toPlanet;
    outPosition = GetOwnerToPlanet(inPlanet, toPlanet) ? toPlanet.TransformPrecise(inOwner) : inOwner;
}

void QVPhysicsWorld::FromWorldVector(const QVWorldspaceFrame* inPlanet, const QVVector& inVector, QVVector& outVector) const
{
    QVTransform toPlanet;
    outVector = GetOwnerToPlanet(inPlanet, toPlanet) ? toPlanet.TransformNormal(inVector) : inVector;
}
