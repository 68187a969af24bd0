// QVWorldspaceEntity: the gravity of the worldspace at an entity in it.

#include "entities/entity/QVWorldspaceEntity.h"

#include "physics/QVPhysicsPlanet.h"

#include <algorithm>

QVVector QVWorldspaceEntity::GetGravityAt(const QVEntity& inEntity)
{
    if (IsInteriorEntity() || IsInteriorOwner())
        return QVVector(0.0f, 0.0f, -QV_GRAVITY);
    const QVPhysicsPlanet* planet = GetGravityPlanet();
    if (!planet || !inEntity.GetCurrentPlanet())
        return QVVector(0.0f, 0.0f, 0.0f);
    // Positions of the planet's frame are measured from its centre.
    const QVPreciseVector position = inEntity.GetWorldTranslate();
    const double distance = position.Length();
    const double radius = planet->GetGravityRadius();
    // At the very centre there is no direction, and a planet without a radius has no surface
    // to scale by: neither pulls.
    if (!(distance > 0.0) || !(radius > 0.0))
        return QVVector(0.0f, 0.0f, 0.0f);
    const double ratio = std::max(1.0, distance / radius);
    const double pull = -static_cast<double>(QV_GRAVITY) * planet->GetSurfaceGravity() / (ratio * ratio);
    const QVPreciseVector gravity = position * (pull / distance);
    return QVVector(gravity);
}
