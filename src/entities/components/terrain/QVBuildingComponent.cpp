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
    if ((ground - position).Length() > QV_SNAP_DISTANCE)
        ioEntity.SetPlanetPosition(ground);
}
