#include "planets/terrain/QVTerrainNode.h"

#include "physics/QVPhysicsTerrain.h"
#include "planets/QVGenerationContext.h"
#include "planets/QVHeightfieldRender.h"
#include "planets/QVPlanetGen.h"
#include "planets/terrain/QVTerrainPositions.h"
#include "render/geometry/QVTerrainGeometry.h"

// PENDING(quadtree): life, links, rectangle.
QVTerrainNode::QVTerrainNode() = default;
QVTerrainNode::~QVTerrainNode() = default;
void QVTerrainNode::OnLastRelease() { delete this; }
void QVTerrainNode::Init() {}
int32_t QVTerrainNode::GetLODLevel() const { return mOwnLODLevel > mNeighborLODLevel ? mOwnLODLevel : mNeighborLODLevel; }
void QVTerrainNode::SetNeighbor(int32_t inSide, QVTerrainNode* inNode, int32_t inRotation) { mNeighbors[inSide] = {inNode, inRotation}; }
void QVTerrainNode::RemoveNeighbor(QVTerrainNode* inNode) { (void)inNode; }
void QVTerrainNode::SetPlanet(QVPlanetDef* inDef, QVPlanetGen* inPlanetGen)
{
    mrPlanetDef = inDef;
    mpPlanetGen = inPlanetGen;
}
void QVTerrainNode::SetQuadrant(int32_t inQuadrant) { mQuadrant = inQuadrant; }
void QVTerrainNode::LinkFaceRoots(QVTerrainNode* const (&inRoots)[6]) { (void)inRoots; }
void QVTerrainNode::ComputeRect() {}
double QVTerrainNode::GetViewerDistance(const QVPreciseVector& inPosition) const { (void)inPosition; return 0.0; }
QVPreciseVector QVTerrainNode::GetCentre() const { return {}; }
QVPreciseVector QVTerrainNode::GetCornerPoint() const { return {}; }
QVPreciseVector QVTerrainNode::GetCornerPosition() const { return {}; }
QVTerrainNode* QVTerrainNode::GetChildNode(int32_t inQuadrant) const { (void)inQuadrant; return nullptr; }
QVGenerationContext* QVTerrainNode::GetGeneration() const { return mpPlanetGen ? mpPlanetGen->GetGeneration() : nullptr; }
QVTerrainManager* QVTerrainNode::GetTerrainManager() const { return GetGeneration() ? &GetGeneration()->GetTerrainManager() : nullptr; }
