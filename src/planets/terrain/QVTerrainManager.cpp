// QVTerrainManager: the pass over frames, the geometry stepping, the physics choice and the
// progress counts. The node lists and the detail update are in QVTerrainManagerNodes.cpp.

#include "planets/terrain/QVTerrainManager.h"

#include "planets/QVGenerationContext.h"
#include "planets/QVGenerationMessages.h"
#include "planets/QVHeightfieldRender.h"
#include "planets/QVPlanetGen.h"
#include "planets/terrain/QVTerrainLODOptions.h"
#include "planets/terrain/QVTerrainNode.h"
#include "platform/os/QVOSClock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <cmath>

QVTerrainManager::QVTerrainManager(QVGenerationContext* inGeneration) : mpGeneration(inGeneration)
{
    for (QVArray<QVTerrainNode*>& list : mNodesByDepth)
        list.SetCapacity(20);
}

QVTerrainManager::~QVTerrainManager() = default;

int32_t QVTerrainManager::GetProfileSectionOfSubStage(int32_t inSubStage)
{
    // Sub-stages 5 and 6 share one section; the later ones move down by one.
    if (inSubStage <= 5)
        return QV_PROFILE_GEOMETRY_FIRST + inSubStage;
    if (inSubStage == 6)
        return QV_PROFILE_GEOMETRY_FIRST + 5;
    // Sub-stage 7 gives 58 + 7 - 1 = 64 and sub-stage 9 gives 66, just below the physics section
    // at 67.
    return QV_PROFILE_GEOMETRY_FIRST + inSubStage - 1;
}

void QVTerrainManager::OpenProfileSection(int32_t inSection)
{
    if (mpGeneration)
        mpGeneration->SetProfileSection(inSection);
}

bool QVTerrainManager::IsWorkStopped() const
{
    return mpGeneration && (mpGeneration->IsRecreateTerrainPending() || mpGeneration->IsShuttingDown());
}

// A dirty call runs a single case of the switch, and the stage it sets takes effect on the next
// call. Nothing in here clears the dirty flag: after the last stage the calls do no more work
// until Finish.
void QVTerrainManager::Update()
{
    if (!mDirty)
    {
        OpenProfileSection(QV_PROFILE_IDLE);
        CollectWork();
        BuildAllPhysics();
        // The Add methods append without looking for duplicates, so the lists must be empty before
        // the next CollectWork or nodes would be listed twice.
        mGeometryList.RemoveAll();
        mPhysicsList.RemoveAll();
        return;
    }

    switch (mStage)
    {
    case 0:
        OpenProfileSection(QV_PROFILE_PASS_START);
        mPassStart = QVOSGetPerformanceCounter();
        mStage = 1;
        break;
    case 1:
        OpenProfileSection(QV_PROFILE_LOD);
        ++mLODPassCount;
        UpdateLevelOfDetail();
        mStage = 2;
        break;
    case 2:
        OpenProfileSection(QV_PROFILE_COLLECT);
        CollectWork();
        mStage = 3;
        break;
    case 3:
        OpenProfileSection(QV_PROFILE_HEIGHTMAPS);
        RequestHeightmaps();
        mGeometrySubStage = 0;
        mStage = 4;
        break;
    case 4:
        StepGeometry();
        BuildNearestPhysics();
        // Sub-stages 0 to 9 take at least ten calls, and a restart adds more. While work is
        // stopped StepGeometry does not advance, so the pass stays in this stage.
        if (mGeometrySubStage > 9)
        {
            mGeometrySubStage = 0;
            mStage = 5;
        }
        break;
    case 5:
        OpenProfileSection(QV_PROFILE_PHYSICS);
        BuildNearestPhysics();
        // The count is taken before the new body is built. With three nodes and two bodies, this
        // call builds the third but still counts 2, and the next call counts 3 and ends the stage.
        // An empty list ends it at once.
        if (mPhysicsReadyCount == mPhysicsList.GetCount())
        {
            mGeometryList.RemoveAll();
            mPhysicsList.RemoveAll();
            mStage = QV_STAGE_DONE;
        }
        break;
    case QV_STAGE_DONE:
        OpenProfileSection(QV_PROFILE_DONE);
        break;
    default:
        QV_REPORT_ERROR(QVString("Unknown Terrain Manager stage: ") + QVString(mStage));
        break;
    }
}

void QVTerrainManager::Finish()
{
    // The division is done in double to keep fractions of a millisecond: at 10,000,000 ticks per
    // second there are 10,000 per millisecond, so 25,000 ticks give 2.5. The start was taken in
    // stage 0.
    const double ticksPerMillisecond = static_cast<double>(QVOSGetPerformanceFrequency()) / 1000.0;
    mGenerationMilliseconds = static_cast<double>(QVOSGetPerformanceCounter() - mPassStart) / ticksPerMillisecond;
    ReportGenerationTime();
    mDirty = false;
    mStage = 0;
}

void QVTerrainManager::ReportGenerationTime()
{
    if (mpGeneration && mpGeneration->IsDebugInfoOn())
        mpGeneration->SetDebugInfo("Generation Milliseconds", mGenerationMilliseconds);
}

// The pass start and the ready count are left alone, because stage 0 and the physics builders set
// them afresh. A live node dropped from the depth lists is not visited again until AddNodeAtDepth
// registers it.
void QVTerrainManager::Reset()
{
    mGenerationMilliseconds = 0.0;
    mStage = 0;
    mGeometrySubStage = 0;
    mLODPassCount = 0;
    mPendingGeometry = 0;
    mPendingPhysics = 0;
    mTotalPending = 0;
    mRestartSubStage = QV_NO_RESTART;
    mGeometryList.RemoveAll();
    mPhysicsList.RemoveAll();
    for (QVArray<QVTerrainNode*>& list : mNodesByDepth)
        list.RemoveAll();
}

void QVTerrainManager::ForgetPlanet(QVPlanetGen* inPlanet)
{
    // The lists hold plain pointers: every node of the planet leaves them before the planet
    // (and with it its nodes) can be freed. A node released later finds itself in no depth list.
    auto forget = [inPlanet](QVArray<QVTerrainNode*>& ioList) {
        // Runs from the end so that a removal cannot move an unchecked node into a place already
        // passed.
        for (int32_t i = ioList.GetCount() - 1; i >= 0; --i)
        {
            if (ioList[i]->GetPlanetGen() == inPlanet)
                ioList.RemoveAt(i);
        }
    };
    forget(mGeometryList);
    forget(mPhysicsList);
    for (QVArray<QVTerrainNode*>& list : mNodesByDepth)
        forget(list);
}

void QVTerrainManager::RefreshLODOptions(const QVScriptVar& inOptions)
{
    QVLoadTerrainLODOptions(inOptions);
}

void QVTerrainManager::OnGeometryCompleted()
{
    // CollectWork and Reset set the count to zero, so a completion that comes in afterwards must
    // not take it below.
    if (mPendingGeometry > 0)
        --mPendingGeometry;
    SendProgress();
}

void QVTerrainManager::OnPhysicsCompleted()
{
    if (mPendingPhysics > 0)
        --mPendingPhysics;
    SendProgress();
}

void QVTerrainManager::SendProgress()
{
    // The total stays as CollectWork left it while the remainder falls: with 6 geometry and 4
    // physics pieces, the first completion sends 9 of 10.
    if (mpGeneration)
        mpGeneration->SendGenerationProgress(mPendingGeometry + mPendingPhysics, mTotalPending);
}

void QVTerrainManager::RequestHeightmaps()
{
    for (QVTerrainNode* node : mPhysicsList)
    {
        const int32_t level = node->GetLODLevel();
        // Fixes the level that the geometry of this pass is built for, before the first sub-stage
        // runs.
        node->SetGeometryLODLevel(level);
        // The heightfield level is the node's level less its depth, but at least 1: level 7 at
        // depth 4 gives 3, level 4 at depth 4 gives 1. A heightfield already at that level is
        // kept.
        const int32_t heightfieldLevel = level - node->GetDepth() > 0 ? level - node->GetDepth() : 1;
        const QVHeightfieldRender* heightfield = node->GetHeightfield();
        if (!heightfield || heightfield->GetLevel() != heightfieldLevel)
            node->RequestHeightmapOfLevel(heightfieldLevel);
    }
}

void QVTerrainManager::StepGeometry()
{
    OpenProfileSection(GetProfileSectionOfSubStage(mGeometrySubStage));
    if (mGeometrySubStage >= QV_NO_RESTART || IsWorkStopped())
        return;
    for (QVTerrainNode* node : mGeometryList)
        node->StepGeneration(mGeometrySubStage);
    // A restart request is taken up only after all listed nodes have run the current sub-stage,
    // and the last request wins. A request for 2 made during sub-stage 6 makes the next call run
    // 2. Clearing it keeps the restart from repeating.
    if (mRestartSubStage != QV_NO_RESTART)
    {
        mGeometrySubStage = mRestartSubStage;
        mRestartSubStage = QV_NO_RESTART;
    }
    else
    {
        ++mGeometrySubStage;
    }
}

void QVTerrainManager::BuildNearestPhysics()
{
    mPhysicsReadyCount = 0;
    QVTerrainNode* chosen = nullptr;
    double chosenDistance = 0.0;
    for (QVTerrainNode* node : mPhysicsList)
    {
        if (IsWorkStopped())
            break;
        const QVPlanetGen* planet = node->GetPlanetGen();
        // The distance is measured to the player position of the node's own planet. A node without
        // a planet counts as distance 0.
        const double distance = planet ? node->GetViewerDistance(planet->GetPlayerPosition()) : 0.0;
        if (node->GetPhysics())
        {
            ++mPhysicsReadyCount;
            continue;
        }
        // Since either test is enough, the order of the list matters. From depth 3 at distance
        // 100, a node of depth 2 at 900 takes over, and then one of depth 5 at 500 replaces that.
        if (!chosen || ReplacesPhysicsChoice(node->GetDepth(), distance, chosen->GetDepth(), chosenDistance))
        {
            chosen = node;
            chosenDistance = distance;
        }
    }
    // At most one body is built per call, which spreads the cost over the frames of stages 4 and
    // 5.
    if (chosen)
        chosen->BuildPhysics();
}

void QVTerrainManager::BuildAllPhysics()
{
    mPhysicsReadyCount = 0;
    for (QVTerrainNode* node : mPhysicsList)
    {
        if (IsWorkStopped())
            break;
        // Unlike the nearest choice, this does not look for an existing body first and goes
        // through the whole list in one call, unless work is stopped.
        node->BuildPhysics();
        ++mPhysicsReadyCount;
    }
}
