#include "planets/terrain/QVTerrainStub.h"

// PENDING(quadtree): the stub.
QVTerrainStub::QVTerrainStub(int32_t inQuadrant, QVTerrainNode* inOwner, QVTerrainNode* inNode, int32_t inRotation)
    : mpNode(inNode), mpOwner(inOwner)
{
    (void)inQuadrant;
    (void)inRotation;
}
QVTerrainStub::~QVTerrainStub() = default;
const QVTransform& QVTerrainStub::GetOrientation() const { return mpNode->GetOrientation(); }
void QVTerrainStub::Init() {}
bool QVTerrainStub::UpdateLOD(int32_t inPass) { (void)inPass; return false; }
void QVTerrainStub::RemoveStubs() {}
int32_t QVTerrainStub::GetLODLevel() const { return mpNode->GetLODLevel(); }
void QVTerrainStub::RemoveNeighbor(QVTerrainNode* inNeighbor) { (void)inNeighbor; }
int32_t QVTerrainStub::GetPriority() { return 0; }
float QVTerrainStub::GetHeightAt(float inA, float inB) { return mpNode->GetHeightAt(inA, inB); }
float QVTerrainStub::GetGridHeight(int32_t inX, int32_t inY) { (void)inX; (void)inY; return 0.0f; }
QVTerrainSample QVTerrainStub::GetSurfaceSample(float inA, float inB) { return mpNode->GetSurfaceSample(inA, inB); }
QVTerrainSample QVTerrainStub::GetGridSample(int32_t inX, int32_t inY) { (void)inX; (void)inY; return mpNode->GetGridSample(0, 0); }
void QVTerrainStub::MapToNode(float& ioA, float& ioB) const { (void)ioA; (void)ioB; }
