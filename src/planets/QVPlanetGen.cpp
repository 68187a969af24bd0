#include "planets/QVPlanetGen.h"

#include "entities/QVObject.h"
#include "planets/QVAtmosphereNode.h"
#include "planets/terrain/QVTerrainNode.h"
#include "render/geometry/QVGeometry.h"

// PENDING(planet generator)
QVPlanetGen::QVPlanetGen(QVGenerationContext* inGeneration) : mpGeneration(inGeneration) {}

QVPlanetGen::~QVPlanetGen() = default;

void QVPlanetGen::SetPlanetDef(QVPlanetDef* inDef) { mpPlanetDef = inDef; }
void QVPlanetGen::Setup() {}
void QVPlanetGen::UpdateAltitude() {}
void QVPlanetGen::UpdateDiffuseMaps() {}
bool QVPlanetGen::UsesBasicSphere() const { return true; }
float QVPlanetGen::GetTerrainHeight(const QVPreciseVector& inPosition) const { (void)inPosition; return 0.0f; }
void QVPlanetGen::UpdateAtmosphere() {}
void QVPlanetGen::UpdateBasicSphere(bool inWanted) { (void)inWanted; }
bool QVPlanetGen::IsCurrent() const { return false; }
void QVPlanetGen::ReleaseSharedSphere() {}

void QVPlanetGen::AddTerrainFilter(QVID inSourceID, float inInnerRadius, float inOuterRadius,
                                   const QVPreciseVector& inFacePosition, int32_t inFace)
{
    QVFlattenLocation location;
    location.Init(inSourceID, inInnerRadius, inOuterRadius, inFacePosition.x, inFacePosition.y, inFace,
                  mpPlanetDef ? mpPlanetDef->GetRadius() : 0.0);
    mFlattenLocations.Add(location);
}
