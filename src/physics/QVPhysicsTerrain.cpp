#include "physics/QVPhysicsTerrain.h"

// PENDING(geometry)
QVPhysicsTerrain::QVPhysicsTerrain() = default;
QVPhysicsTerrain::~QVPhysicsTerrain() = default;
void QVPhysicsTerrain::BuildFromTerrainNode(const QVPhysicsTerrainSource& inSource) { (void)inSource; }
