#include "planets/terrain/QVTerrainManager.h"

#include "planets/terrain/QVTerrainLODOptions.h"

// PENDING(manager): the pass.
QVTerrainManager::QVTerrainManager(QVGenerationContext* inGeneration) : mpGeneration(inGeneration)
{
    for (QVArray<QVTerrainNode*>& list : mNodesByDepth)
        list.SetCapacity(20);
}
QVTerrainManager::~QVTerrainManager() = default;
void QVTerrainManager::Update() { mStage = QV_STAGE_DONE; }
void QVTerrainManager::Finish()
{
    mStage = 0;
    mDirty = false;
}
void QVTerrainManager::Reset() { mStage = 0; }
void QVTerrainManager::ForgetPlanet(QVPlanetGen* inPlanet) { (void)inPlanet; }
void QVTerrainManager::RefreshLODOptions(const QVScriptVar& inOptions) { QVLoadTerrainLODOptions(inOptions); }
void QVTerrainManager::OnGeometryCompleted() {}
void QVTerrainManager::OnPhysicsCompleted() {}
void QVTerrainManager::RequestHeightmaps() {}
void QVTerrainManager::StepGeometry() {}
void QVTerrainManager::BuildNearestPhysics() {}
void QVTerrainManager::BuildAllPhysics() {}
void QVTerrainManager::ReportGenerationTime() {}
