#include "planets/terrain/QVTerrainNode.h"

// PENDING(geometry): stitching.
void QVTerrainNode::StitchEdges() {}
void QVTerrainNode::StitchCorners() {}
void QVTerrainNode::ComputeEdgeNormals() {}
QVVector QVTerrainNode::ComputeVertexNormal(int32_t inX, int32_t inY) { (void)inX; (void)inY; return {}; }
void QVTerrainNode::StitchEdgeNormals() {}
void QVTerrainNode::StitchCornerNormals() {}
