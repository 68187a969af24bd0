#include "planets/QVPlanetGen.h"

QVPlanetGen::QVPlanetGen() = default;

QVPlanetGen::~QVPlanetGen() = default;

void QVPlanetGen::AddTerrainFilter(QVID inSourceID, float inInnerRadius, float inOuterRadius,
                                   const QVPreciseVector& inFacePosition, int32_t inFace)
{
    mFlattenLocations.Add(FlattenLocation{inSourceID, inInnerRadius, inOuterRadius, inFacePosition, inFace});
}
