#include "planets/terrain/QVTerrainNode.h"

// PENDING(geometry): the ten generation stages.
void QVTerrainNode::StepGeneration(int32_t inStage) { (void)inStage; }
void QVTerrainNode::ResetGeneration(int32_t inStage) { (void)inStage; }
void QVTerrainNode::RequestHeightmap() {}
void QVTerrainNode::RequestHeightmapOfLevel(int32_t inLevel) { (void)inLevel; }
bool QVTerrainNode::BuildVertices() { return true; }
bool QVTerrainNode::ResolveFlattenLocations(QVHeightfieldRender* ioHeightfield) { (void)ioHeightfield; return true; }
void QVTerrainNode::ComputeFaceNormals() {}
void QVTerrainNode::ComputeInteriorNormals() {}
void QVTerrainNode::AssignTerrainIndices() {}
void QVTerrainNode::BuildGeometry() {}
void QVTerrainNode::PostHeights() {}
void QVTerrainNode::ClearVertices() {}
void QVTerrainNode::SetGeometry(QVTerrainGeometry* inGeometry) { mrGeometry = inGeometry; }
