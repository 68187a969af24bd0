// QVWorldspaceEntity: the gravity of the worldspace at an entity in it.

#include "entities/entity/QVWorldspaceEntity.h"

#include "entities/physics/world/QVPhysicsPlanet.h"

#include <algorithm>

QVVector QVWorldspaceEntity::GetGravity(const QVEntity& inEntity)
{
    if (IsInteriorEntity() || IsInteriorOwner())
        return QVVector(0.0f, 0.0f, -QV_GRAVITY);
    // The pull is the entity's current planet's, wherever the entity's own frame is.
    QVEntity* current = inEntity.GetCurrentPlanet();
    QVWorldspaceEntity* planetSpace = current ? current->AsWorldspaceEntity() : nullptr;
    const QVPhysicsPlanet* planet = planetSpace ? planetSpace->GetGravityPlanet() : nullptr;
    if (!planet)
        return QVVector(0.0f, 0.0f, 0.0f);
    // Positions of the planet's frame are measured from its centre.
    const QVVector position(inEntity.GetPlanetPosition());
    const float distance = position.Length();
    const float radius = static_cast<float>(planet->GetGravityRadius());
    // At the very centre there is no direction, and a planet without a radius has no surface
    // to scale by: neither pulls.
    if (!(distance > 0.0f) || !(radius > 0.0f))
        return QVVector(0.0f, 0.0f, 0.0f);
    const float ratio = std::max(distance / radius, 1.0f);
    const float pull = static_cast<float>(planet->GetSurfaceGravity()) / (ratio * ratio) * -QV_GRAVITY;
    return position * (pull / distance);
}
