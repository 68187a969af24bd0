#include "planets/terrain/QVTerrainNode.h"

// PENDING(quadtree): level of detail, split and merge, stubs.
int32_t QVTerrainNode::ComputeLODLevel() const { return 5; }
bool QVTerrainNode::ShouldHaveChildren() const { return false; }
bool QVTerrainNode::IsTerrainActive() const { return false; }
bool QVTerrainNode::UpdateLOD(int32_t inPass) { (void)inPass; return false; }
bool QVTerrainNode::SplitOrMerge() { return false; }
void QVTerrainNode::LinkChildren() {}
bool QVTerrainNode::PropagateLODLevel() { return false; }
void QVTerrainNode::MarkForRemoval(bool inMark) { mMarkedForRemoval = inMark; }
void QVTerrainNode::RemoveMarked() {}
void QVTerrainNode::RemoveStubs() {}
void QVTerrainNode::CreateStubNeighbors() {}
bool QVTerrainNode::FinishLODUpdate() { return false; }
