#include "planets/terrain/QVTerrainNode.h"

// PENDING(geometry): surface queries.
int32_t QVTerrainNode::GetPriority() { return 0; }
int32_t QVTerrainNode::GetMaxPriority() { return 0; }
void QVTerrainNode::NotifyHeightfield(int32_t inA, int32_t inB, float inC) { (void)inA; (void)inB; (void)inC; }
float QVTerrainNode::GetHeightAt(float inA, float inB) { (void)inA; (void)inB; return 0.0f; }
float QVTerrainNode::GetGridHeight(int32_t inX, int32_t inY) { (void)inX; (void)inY; return 0.0f; }
QVHeightfieldCell* QVTerrainNode::GetCell(int32_t inX, int32_t inY) { (void)inX; (void)inY; return nullptr; }
float QVTerrainNode::GetNeighborHeight(int32_t inSide, int32_t inX, int32_t inY) { (void)inSide; (void)inX; (void)inY; return 0.0f; }
QVTerrainSample QVTerrainNode::GetSurfaceSample(float inA, float inB) { (void)inA; (void)inB; return {}; }
QVTerrainSample QVTerrainNode::GetGridSample(int32_t inX, int32_t inY) { (void)inX; (void)inY; return {}; }
QVTerrainSample QVTerrainNode::GetNeighborSurfacePoint(int32_t inSide, float inA, float inB) { (void)inSide; (void)inA; (void)inB; return {}; }
void QVTerrainNode::RotateToNeighbor(int32_t inSide, float& ioA, float& ioB) const { (void)inSide; (void)ioA; (void)ioB; }
float QVTerrainNode::GetHeightAtFacePoint(double inU, double inV) { (void)inU; (void)inV; return 0.0f; }
