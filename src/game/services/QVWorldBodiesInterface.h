#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

#include <cstdint>

class QVEntityRegistry;
class QVRefObject;

// What the gameplay context hands on from the generation context's planet work: the terrain
// bodies and heights of planets (the generated interior maps go to the interiors). The planet
// is found in the registry of the context's entities. Gameplay (main) thread.
class QVWorldBodiesInterface
{
public:
    virtual ~QVWorldBodiesInterface() = default;

    // A terrain body of a planet's face and level attached / detached (the body may be null).
    virtual void AttachPlanetPhysics(const QVEntityRegistry& inEntities, QVID inScene, QVID inPlanet, QVRefObject* inBody, int32_t inFace,
                                     const QVPreciseVector& inA, const QVPreciseVector& inB, int32_t inLevel) = 0;
    virtual void DetachPlanetPhysics(const QVEntityRegistry& inEntities, QVID inScene, QVID inPlanet, QVRefObject* inBody) = 0;
    // The heights of one terrain node for a planet's height receiver: face, level, corner
    // (A.x, A.y, 0) and B.
    virtual void SetPlanetHeights(const QVEntityRegistry& inEntities, QVID inScene, QVID inPlanet, QVRefObject* inHeights, int32_t inFace,
                                  int32_t inLevel, QVRefObject* inExtra, const QVPreciseVector& inA,
                                  const QVPreciseVector& inB) = 0;
};
