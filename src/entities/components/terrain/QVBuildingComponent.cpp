#include "entities/components/terrain/QVBuildingComponent.h"

#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/entity/QVEntity.h"

void QVBuildingComponent::Update(QVEntity& ioEntity, float /*inSeconds*/)
{
    const QVEntity* planet = ioEntity.GetCurrentPlanet();
    const QVTerrainSurface* surface = planet ? planet->GetTerrainSurface() : nullptr;
    if (!surface)
        return;
    const QVPreciseVector position = ioEntity.GetPlanetPosition();
    double radius = 0.0;
    if (!surface->GetSurfaceRadiusAt(position, radius))
        return;
    const QVPreciseVector ground = position.Unit() * radius;
    if ((ground - position).Length() <= QV_SNAP_DISTANCE)
        return;
    ioEntity.SetPlanetPosition(ground);
    // A building's body is fixed: a fixed body never reaches for its entity's new place by
    // itself, and would stay where the building first stood (in a new game the bare radius,
    // under the terrain that lifts the building later on). It is put where the building stands
    // now, as a body moved from outside.
    if (QVObject* body = ioEntity.GetEntityPhysicsObject())
        body->OnTeleported();
}
