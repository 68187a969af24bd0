#include "planets/terrain/QVTerrainNode.h"

// PENDING(quadtree): work collection, physics choice, bounds, flatten locations.
void QVTerrainNode::CollectWork() {}
bool QVTerrainNode::NeedsPhysics() { return false; }
bool QVTerrainNode::IsCoveredByPhysics() { return false; }
void QVTerrainNode::UpdateTransformsAndBounds() { QVObject::UpdateTransformsAndBounds(); }
void QVTerrainNode::UpdateBounds() { QVObject::UpdateBounds(); }
void QVTerrainNode::DistributeFlattenLocations(const QVArray<QVFlattenLocation>& inLocations, int32_t inFirst)
{
    (void)inLocations;
    (void)inFirst;
}
