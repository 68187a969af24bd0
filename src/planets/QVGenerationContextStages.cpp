// The generation context's frame: requests handed to planets, interiors, and the staged planet
// work, one stage per frame.

#include "planets/QVGenerationContext.h"

#include "planets/QVGenerationMessages.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <cfloat>
#include <cmath>

void QVGenerationContext::Update()
{
    if (mpCurrentPlanet)
    {
        PublishDebugValues();
        mNodeTerrainLocationCount = 0;
    }
    if (!mPhysicsThreadReady)
        PrepareThread();
    mpTerrainManager->RefreshLODOptions(GetOptions());
    ApplyPlanetRequests();
    RunInteriorRequests();
    SetProfileSection(QV_PROFILE_STAGES);
    if (mGenerationStarted)
        RunStage();
}

void QVGenerationContext::PublishDebugValues()
{
    SetDebugInfo("Gen Staged Terrain Filters", mTerrainFilterRequests.GetCount());
    SetDebugInfo("Gen Staged Location Heights", mLocationHeightRequests.GetCount());
    SetDebugInfo("Current Planet Flatten Locations", mpCurrentPlanet->GetFlattenLocations().GetCount());
    SetDebugInfo("Current Planet Location Heights", static_cast<int32_t>(mpCurrentPlanet->GetLocationHeights().size()));
    SetDebugInfo("Gen Node Terrain Locations", mNodeTerrainLocationCount);
}

void QVGenerationContext::PrepareThread()
{
    SendGenerationProgress(0, 0);
    // The physics layer keeps no per-thread memory system, so registering the generation thread
    // with it is only this flag; OnThreadExit clears it.
    mPhysicsThreadReady = true;
}

void QVGenerationContext::ApplyPlanetRequests()
{
    for (int32_t i = mTerrainFilterRequests.GetCount() - 1; i >= 0; --i)
    {
        const QVTerrainFilterRequest& request = mTerrainFilterRequests[i];
        if (QVPlanetGen* planet = FindPlanet(request.mPlanetID))
        {
            planet->AddTerrainFilter(request.mSourceID, request.mInnerRadius, request.mOuterRadius,
                                     request.mFacePosition, request.mFace);
            mTerrainFilterRequests.RemoveAt(i);
        }
    }
    for (int32_t i = mLocationHeightRequests.GetCount() - 1; i >= 0; --i)
    {
        const QVLocationHeightRequest& request = mLocationHeightRequests[i];
        if (QVPlanetGen* planet = FindPlanet(request.mPlanetID))
        {
            planet->GetLocationHeights()[request.mLocationID] = request.mHeight;
            mLocationHeightRequests.RemoveAt(i);
        }
    }
}

void QVGenerationContext::SelectCurrentPlanet()
{
    double bestDistance = DBL_MAX;
    QVID chosen = QVID::None();
    bool found = false;
    for (const auto& [planetID, record] : mPlayerPlanetPositions)
    {
        const QVPreciseVector& p = record.mPredictedPosition;
        const double distance = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // <= so that equal distances go to the later record; a record of FLT_MAX components
        // (no position) lies beyond FLT_MAX and never wins.
        if (distance <= bestDistance && distance <= FLT_MAX)
        {
            chosen = planetID;
            bestDistance = distance;
            found = true;
        }
    }
    mpCurrentPlanet = nullptr;
    if (!found)
        return;
    for (const QVSmartReference<QVPlanetGen>& planet : mPlanets)
    {
        if (planet->GetID() == chosen)
            mpCurrentPlanet = planet.Get();
    }
}

void QVGenerationContext::RunStage()
{
    // Each step decides afresh whether the next one waits.
    mStageHoldTime = 0;
    switch (mStage)
    {
    case 0: RunStage0(); break;
    case 1: RunStage1(); break;
    case 2: RunStage2(); break;
    case 3: RunStage3(); break;
    case 4: RunStage4(); break;
    case 5: RunStage5(); break;
    case 6: RunStage6(); break;
    default: QV_REPORT_ERROR(QVString("Unknown Generation stage: ") + QVString(mStage)); break;
    }
}

void QVGenerationContext::RunStage0()
{
    SetProfileSection(QV_PROFILE_STAGE_0);
    mPassHadWork = mRecreateTerrain;
    if (mRecreateTerrain)
        mpTerrainManager->SetDirty(true);
    mPhysicsMode = mRequestedPhysicsMode;
    mStage = 1;
}

void QVGenerationContext::RunStage1()
{
    SetProfileSection(QV_PROFILE_STAGE_1);
    if (!mPendingPlanetRemovals.IsEmpty() || !mPendingPlanetAdditions.IsEmpty())
        mPassHadWork = true;
    while (!mPendingPlanetRemovals.IsEmpty())
        RemovePlanets(mPendingPlanetRemovals.Pop());
    while (!mPendingPlanetAdditions.IsEmpty())
    {
        QVSmartReference<QVPlanetGen> planet = mPendingPlanetAdditions.Pop();
        planet->Setup();
        mPlanets.Add(planet);
        mpTerrainManager->SetDirty(true);
    }

    mpHost->CopyPlayerPlanetPositions(mPlayerPlanetPositions);
    for (const QVSmartReference<QVPlanetGen>& planet : mPlanets)
    {
        const auto record = mPlayerPlanetPositions.find(planet->GetID());
        const QVPlayerPlanetPosition position =
            record != mPlayerPlanetPositions.end() ? record->second : QVPlayerPlanetPosition();
        planet->SetPlayerPositions(position.mPosition, position.mPredictedPosition);
    }
    SelectCurrentPlanet();

    // Without a current planet the stage repeats, a frame time later.
    if (!mpCurrentPlanet)
    {
        HoldStages();
        return;
    }
    if (mRecreateTerrain)
        mpCurrentPlanet = nullptr;
    for (const QVSmartReference<QVPlanetGen>& planet : mPlanets)
    {
        const QVPlayerPlanetPosition now{planet->GetPlayerPosition(), planet->GetPredictedPlayerPosition()};
        const auto last = mAltitudePositions.find(planet->GetID());
        if (!mLastPassHadWork && !mPassHadWork && last != mAltitudePositions.end() &&
            last->second.mPosition.VectorFrom(now.mPosition).Length() < QV_ALTITUDE_MOVE_TOLERANCE &&
            last->second.mPredictedPosition.VectorFrom(now.mPredictedPosition).Length() < QV_ALTITUDE_MOVE_TOLERANCE)
            continue;
        planet->UpdateAltitude();
        mAltitudePositions[planet->GetID()] = now;
    }
    mStage = 2;
}

void QVGenerationContext::RunStage2()
{
    SetProfileSection(QV_PROFILE_STAGE_2);
    // A clean manager's update only builds the physics that its nodes still lack.
    const bool dirty = mpTerrainManager->IsDirty();
    mpTerrainManager->Update();
    if (dirty || mpTerrainManager->GetTotalPending() > 0)
        mPassHadWork = true;
    if (mpTerrainManager->GetStage() == QVTerrainManager::QV_STAGE_DONE || !mpTerrainManager->IsDirty() ||
        mRecreateTerrain || mpHost->IsShuttingDown())
    {
        mpTerrainManager->Finish();
        mStage = 3;
    }
}

void QVGenerationContext::RunStage3()
{
    if (mLoadingSavegame && mpCurrentPlanet)
    {
        mPassHadWork = true;
        mpCurrentPlanet->UpdateAltitude();
        mLoadingSavegame = false;
        mStage = 2;
        return;
    }
    mStage = 4;
}

void QVGenerationContext::RunStage4()
{
    SetProfileSection(QV_PROFILE_STAGE_4);
    // Without a render context there is nobody to finish the texture work: the stage waits.
    if (!QVContextBlock::GetForThread().mpRender)
    {
        HoldStages(QV_RENDER_WORK_POLL_SECONDS);
        return;
    }
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
    mpHost->GetPlanetWorkCounts(first, second, third);
    // The third count (work that no pass waits for) does not hold the pass.
    if (first == 0 && second == 0)
        mStage = 5;
    else
        HoldStages(QV_RENDER_WORK_POLL_SECONDS);
}

void QVGenerationContext::RunStage5()
{
    SetProfileSection(QV_PROFILE_STAGE_5);
    // Everything queued for other contexts during the pass arrives no later than the completion.
    FlushOutgoingMessages();
    QVMessage::Acquire(QVMSG_SET_GENERATION_COMPLETE)->Send(QV_KIND_GAMEPLAY);
    mStage = 6;
}

void QVGenerationContext::RunStage6()
{
    SetProfileSection(QV_PROFILE_STAGE_6);
    if (mRecreateTerrain)
    {
        mRecreateTerrain = false;
        mPassHadWork = true;
        mpTerrainManager->SetDirty(true);
        for (const QVSmartReference<QVPlanetGen>& planet : mPlanets)
            planet->UpdateDiffuseMaps();
    }
    PublishProfileTimes();
    mStage = 0;
    mLastPassHadWork = mPassHadWork;
    // After a pass that changed nothing, the next one (which looks at where the player is now)
    // starts a frame time later.
    if (!mPassHadWork)
        HoldStages();
}
