#include "planets/terrain/QVTerrainNode.h"

#include "physics/QVPhysicsTerrain.h"

// PENDING(geometry): the physics body.
bool QVTerrainNode::BuildPhysics() { return false; }
void QVTerrainNode::SetPhysics(QVPhysicsTerrain* inPhysics) { mrPhysics = inPhysics; }
