/*
 * Hands terrain bodies and heights over to the planet entity they were made for. Each call looks
 * the planet up afresh from its identifiers, narrows the generic objects it was given with
 * dynamic_cast, and forwards them. No planet pointer is kept between calls, so work that arrives
 * after the planet has gone is dropped without a report.
 */
#include "game/planet/QVPlanetWorldBodies.h"

#include "entities/entity/QVEntityScene.h"
#include "entities/host/QVEntityRegistry.h"
#include "game/planet/QVPlanetEntity.h"
#include "planets/QVHeightfieldRender.h"
#include "planets/terrain/QVTerrainPositions.h"

QVPlanetEntity* QVPlanetWorldBodies::FindPlanet(const QVEntityRegistry& inEntities, QVID inScene, QVID inPlanet)
{
    QVEntity* entity = inEntities.FindEntity(inPlanet);
    QVPlanetEntity* planet = entity ? entity->AsPlanetEntity() : nullptr;
    // An unknown identifier, an entity that is no planet, a planet outside any scene and one in
    // another scene all end alike, as null.
    if (!planet || !planet->GetScene() || planet->GetScene()->GetSceneID() != inScene)
        return nullptr;
    return planet;
}

void QVPlanetWorldBodies::AttachPlanetPhysics(const QVEntityRegistry& inEntities, QVID inScene, QVID inPlanet, QVRefObject* inBody, int32_t inFace,
                                              const QVPreciseVector& inA, const QVPreciseVector& inB, int32_t inLevel)
{
    QVPlanetEntity* planet = FindPlanet(inEntities, inScene, inPlanet);
    QVObject* body = dynamic_cast<QVObject*>(inBody);
    // The cast yields null both for a null body and for one of another kind, so this one test
    // covers both.
    if (!planet || !body)
        return;
    planet->SetFaceTerrain(inFace, inLevel, body, inA, inB);
    planet->AttachTerrainPhysics(body);
}

void QVPlanetWorldBodies::DetachPlanetPhysics(const QVEntityRegistry& inEntities, QVID inScene, QVID inPlanet, QVRefObject* inBody)
{
    QVPlanetEntity* planet = FindPlanet(inEntities, inScene, inPlanet);
    if (planet)
        planet->DetachTerrainPhysics(dynamic_cast<QVObject*>(inBody));
}

void QVPlanetWorldBodies::SetPlanetHeights(const QVEntityRegistry& inEntities, QVID inScene, QVID inPlanet, QVRefObject* inHeights, int32_t inFace,
                                           int32_t inLevel, QVRefObject* inPositions, const QVPreciseVector& inA,
                                           const QVPreciseVector& inB)
{
    QVPlanetEntity* planet = FindPlanet(inEntities, inScene, inPlanet);
    // Heights of another kind than the render side's heightfield have no grid to answer from.
    auto* heights = dynamic_cast<QVHeightfieldRender*>(inHeights);
    if (!planet || !heights)
        return;
    // Only the heights are required: positions that are absent or of another kind go on as null.
    planet->SetFaceHeights(inFace, inLevel, heights, dynamic_cast<QVTerrainPositions*>(inPositions), inA, inB);
}
