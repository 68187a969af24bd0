#pragma once

#include "game/services/QVWorldBodiesInterface.h"

class QVPlanetEntity;

// The gameplay side of the generation context's planet work: terrain heights and terrain bodies
// go to the planet entity of the scene that the message names, found by its identifier.
// Gameplay (main) thread.
class QVPlanetWorldBodies : public QVWorldBodiesInterface
{
public:
    void AttachPlanetPhysics(const QVEntityRegistry& inEntities, QVID inScene, QVID inPlanet, QVRefObject* inBody, int32_t inFace, const QVPreciseVector& inA,
                             const QVPreciseVector& inB, int32_t inLevel) override;
    void DetachPlanetPhysics(const QVEntityRegistry& inEntities, QVID inScene, QVID inPlanet, QVRefObject* inBody) override;
    void SetPlanetHeights(const QVEntityRegistry& inEntities, QVID inScene, QVID inPlanet, QVRefObject* inHeights, int32_t inFace, int32_t inLevel,
                          QVRefObject* inPositions, const QVPreciseVector& inA, const QVPreciseVector& inB) override;

    // The live planet entity of the identifier in the scene of the identifier, or null: a planet
    // that has left its scene (or the game) since the generation context sent its work.
    static QVPlanetEntity* FindPlanet(const QVEntityRegistry& inEntities, QVID inScene, QVID inPlanet);
};
