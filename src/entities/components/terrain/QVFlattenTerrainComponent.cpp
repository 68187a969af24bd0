/*
 * Turns the entity's planet position into a cube face and a (u, v) place on it. Two messages carry
 * that place, and the second adds the radii. Every early return comes before the first is
 * acquired, so both are posted or neither.
 */
#include "entities/components/terrain/QVFlattenTerrainComponent.h"

#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScriptVar.h"

void QVFlattenTerrainComponent::Update(QVEntity& ioEntity, float /*inSeconds*/)
{
    if (mSent)
        return;
    // Set before the planet, surface and face checks, so failing any of them still uses up the one
    // attempt.
    mSent = true;
    const QVScriptVar& script = ioEntity.GetScript();
    // Read ahead of the planet check, so the members hold the script's radii even when nothing is
    // posted.
    mInnerRadius = script.GetFloat("FlattenTerrainInnerRadius", QV_DEFAULT_RADIUS);
    mOuterRadius = script.GetFloat("FlattenTerrainOuterRadius", QV_DEFAULT_RADIUS);

    QVEntity* planet = ioEntity.GetCurrentPlanet();
    const QVTerrainSurface* surface = planet ? planet->GetTerrainSurface() : nullptr;
    if (!surface)
        return;
    const QVPreciseVector direction = ioEntity.GetPlanetPosition().Unit();
    int32_t face = 0;
    double u = 0.0;
    double v = 0.0;
    if (!surface->GetSurfaceFace(direction, face, u, v))
        return;
    const QVPreciseVector facePosition(u, v, 0.0);

    QVMessage* height = QVMessage::Acquire(QV_FLATTEN_HEIGHT_MESSAGE);
    height->AddArgument(surface->GetDefinitionName());
    height->AddArgument(planet->GetID());
    height->AddArgument(ioEntity.GetID());
    height->AddArgument(facePosition);
    height->AddArgument(face);
    ioEntity.GetHost().PostRenderMessage(height);

    QVMessage* filter = QVMessage::Acquire(QV_FLATTEN_FILTER_MESSAGE);
    filter->AddArgument(planet->GetID());
    filter->AddArgument(ioEntity.GetID());
    filter->AddArgument(facePosition);
    filter->AddArgument(face);
    filter->AddArgument(mInnerRadius);
    filter->AddArgument(mOuterRadius);
    ioEntity.GetHost().PostGenerationMessage(filter);
}
