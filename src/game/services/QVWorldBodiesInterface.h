#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

#include <cstdint>

class QVRefObject;

// What the gameplay context hands on from the generation context's planet and interior work:
// the terrain bodies and heights of planets and the generated interior maps. Gameplay (main)
// thread.
class QVWorldBodiesInterface
{
public:
    virtual ~QVWorldBodiesInterface() = default;

    // A terrain body of a planet's face and level attached / detached (the body may be null).
    virtual void AttachPlanetPhysics(QVID inScene, QVID inPlanet, QVRefObject* inBody, int32_t inFace,
                                     const QVPreciseVector& inA, const QVPreciseVector& inB, int32_t inLevel) = 0;
    virtual void DetachPlanetPhysics(QVID inScene, QVID inPlanet, QVRefObject* inBody) = 0;
    // The heights of one terrain node for a planet's height receiver: face, level, corner
    // (A.x, A.y, 0) and B.
    virtual void SetPlanetHeights(QVID inScene, QVID inPlanet, QVRefObject* inHeights, int32_t inFace,
                                  int32_t inLevel, QVRefObject* inExtra, const QVPreciseVector& inA,
                                  const QVPreciseVector& inB) = 0;
    // A generated interior map for the entity of the identifier (never null).
    virtual void AttachInteriorMap(QVID inEntity, QVRefObject* inMap) = 0;
    // Once per frame with a current scene: the exterior of the entity whose interior the
    // viewer is in hidden away from its entrances.
    virtual void UpdateViewerInterior() = 0;
};
