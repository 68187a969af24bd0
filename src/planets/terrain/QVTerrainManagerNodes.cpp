#include "planets/terrain/QVTerrainManager.h"

#include "planets/terrain/QVTerrainNode.h"

// PENDING(quadtree): the node lists and the level-of-detail update over all nodes.
void QVTerrainManager::AddNodeAtDepth(QVTerrainNode* inNode) { (void)inNode; }
void QVTerrainManager::RemoveNodeAtDepth(QVTerrainNode* inNode) { (void)inNode; }
void QVTerrainManager::AddGeometryNode(QVTerrainNode* inNode) { mGeometryList.Add(inNode); }
void QVTerrainManager::AddPhysicsNode(QVTerrainNode* inNode) { mPhysicsList.Add(inNode); }
void QVTerrainManager::UpdateLevelOfDetail() {}
void QVTerrainManager::CollectWork() {}
