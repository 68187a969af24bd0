/*
 * Turns messages from other contexts into planets, flags and queued requests for the generation
 * thread, and tells that thread whether it has reason to stay awake. HandleMessage stores requests
 * for later frames, but carries out a reset, the removal of an active planet and the set-up of an
 * interior for agents on the spot. A new planet waits among the additions and counts as active
 * once it is in mPlanets, where FindPlanet and RemovePlanets look. HoldStages sets the time until
 * which the stage machine rests, and HasPendingGenerationWork and GetPendingWorkTime report that
 * rest.
 */
#include "planets/QVGenerationContext.h"

#include "planets/QVDetachedGenerationHost.h"
#include "planets/QVGenerationMessages.h"
#include "rules/program/QVSL.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>

QVGenerationContext::QVGenerationContext()
    : QVContext(QV_KIND_GENERATION), mpTerrainManager(std::make_unique<QVTerrainManager>(this)),
      mPhysicsMode(QV_GENERATION_PHYSICS_MODE_FLY), mRequestedPhysicsMode(QV_GENERATION_PHYSICS_MODE_FLY),
      mpHost(std::make_unique<QVDetachedGenerationHost>()), mpInteriorBuilder(std::make_unique<QVInteriorBuilder>()),
      mPlanetGenFactory([this] { return new QVPlanetGen(this); })
{
    SetLimitFrameRate(false);
    SetWakesOnMessages(true);
}

QVGenerationContext::~QVGenerationContext()
{
    // The thread uses the members released below, so it has to end before any of them goes.
    StopThread();
    // The current planet and the terrain work lists name the planets: both go first.
    mpCurrentPlanet = nullptr;
    for (int32_t i = mPlanets.GetCount() - 1; i >= 0; --i)
        ReleasePlanetAt(i);
    mPendingPlanetAdditions.Clear();
    mpProductionRules.reset();
    // Goes after the planets, because ReleasePlanetAt calls ForgetPlanet on the manager for each
    // of them.
    mpTerrainManager.reset();
}

void QVGenerationContext::Init()
{
    QVContext::Init();
    QVContext::InitScriptState();
    ReloadScripts();
    mpTerrainManager->RefreshLODOptions(GetOptions());
}

void QVGenerationContext::OnThreadExit()
{
    // The physics layer's per-thread registration ends with the thread.
    mPhysicsThreadReady = false;
}

void QVGenerationContext::OnScriptsReloaded()
{
    mpTerrainManager->RefreshLODOptions(GetOptions());
    // Posted instead of setting mRecreateTerrain here, so the flag is set by HandleMessage and the
    // message wakes a sleeping thread.
    if (GetOption("ScriptRefreshesPlanetTerrain").AsBool(false))
        PostMessage(QVMessage::Acquire(QV_MSG_RECREATE_TERRAIN));
    QVContext::OnScriptsReloaded();
}

bool QVGenerationContext::HasPendingGenerationWork() const
{
    // Planets waiting to be added or removed are not tested for separately: stage 1 takes them,
    // and this line covers the stages once generation has started.
    if ((mGenerationStarted && !IsStageHeld()) || !mPhysicsThreadReady)
        return true;
    // Interior requests are served only while a planet is current, so without one they must not
    // keep the thread running empty frames.
    if (mpCurrentPlanet && !mInteriorRequests.IsEmpty())
        return true;
    // Requests for a planet that is not active stay queued without counting as work; otherwise one
    // for a planet that never arrives would keep the thread awake for good.
    for (const QVTerrainFilterRequest& request : mTerrainFilterRequests)
    {
        if (FindPlanet(request.mPlanetID))
            return true;
    }
    for (const QVLocationHeightRequest& request : mLocationHeightRequests)
    {
        if (FindPlanet(request.mPlanetID))
            return true;
    }
    return false;
}

void QVGenerationContext::SendGenerationProgress(int32_t inRemaining, int32_t inTotal)
{
    QVMessage* message = QVMessage::Acquire(QVMSG_SET_GENERATION_PROGRESS);
    // The message carries the total first, the reverse of the parameter order:
    // SendGenerationProgress(3, 10) sends 10, then 3.
    message->AddArgument(inTotal);
    message->AddArgument(inRemaining);
    message->Send(QV_KIND_GAMEPLAY);
}

void QVGenerationContext::Reset()
{
    mGenerationStarted = false;
    mpTerrainManager->Reset();
    mpCurrentPlanet = nullptr;
    for (int32_t i = mPlanets.GetCount() - 1; i >= 0; --i)
        ReleasePlanetAt(i);
    mPendingPlanetAdditions.RemoveAll();
    mPendingPlanetRemovals.RemoveAll();
    mStage = 0;
    mStageHoldTime = 0;
    mPassHadWork = false;
    // True as at start-up, so stage 1 does not take the next pass for one that follows an empty
    // pass and skip an altitude update.
    mLastPassHadWork = true;
    mAltitudePositions.clear();
    // Drops a mode that was requested but not yet taken over by stage 0.
    mRequestedPhysicsMode = mPhysicsMode;
}

bool QVGenerationContext::HasPendingWork()
{
    return HasPendingGenerationWork();
}

int64_t QVGenerationContext::GetPendingWorkTime()
{
    return mGenerationStarted && IsStageHeld() ? mStageHoldTime : 0;
}

void QVGenerationContext::HoldStages(double inMostSeconds)
{
    // The shorter time wins: with a frame limit of 0.02 s and inMostSeconds of 0.001, the hold
    // lasts 0.001 s, or 10000 ticks at a frequency of 10000000. At least one tick is added, since
    // a very short time would otherwise truncate to none. Without a frame limit the result is 0,
    // which means not held.
    const double seconds = std::min(GetFrameLimitSeconds(), inMostSeconds);
    const int64_t frequency = GetTimer().GetFrequency();
    mStageHoldTime = seconds > 0.0 && frequency > 0
                         ? QVTimer::Now() + std::max<int64_t>(1, static_cast<int64_t>(seconds * static_cast<double>(frequency)))
                         : 0;
}

bool QVGenerationContext::IsStageHeld() const
{
    // A hold runs out by itself; the old time may stay in the member, as it no longer lies in the
    // future.
    return mStageHoldTime != 0 && QVTimer::Now() < mStageHoldTime;
}

// Searches active planets only and returns the first match, or null. The pointer is borrowed from
// mPlanets and must not be kept past the planet's release.
QVPlanetGen* QVGenerationContext::FindPlanet(QVID inPlanetID) const
{
    for (const QVSmartReference<QVPlanetGen>& planet : mPlanets)
    {
        if (planet->GetID() == inPlanetID)
            return planet.Get();
    }
    return nullptr;
}

void QVGenerationContext::ReleasePlanetAt(int32_t inIndex)
{
    // A plain pointer that RemoveAt may leave dangling, so each use of it, including the GetID for
    // the altitude entry, comes before the removal from the list.
    QVPlanetGen* planet = mPlanets[inIndex].Get();
    if (mpCurrentPlanet == planet)
        mpCurrentPlanet = nullptr;
    if (mpTerrainManager)
        mpTerrainManager->ForgetPlanet(planet);
    mAltitudePositions.erase(planet->GetID());
    mPlanets.RemoveAt(inIndex);
}

bool QVGenerationContext::RemovePlanets(QVID inPlanetID)
{
    bool removed = false;
    // Runs from the end so that a removal does not shift the entries still to be visited.
    for (int32_t i = mPlanets.GetCount() - 1; i >= 0; --i)
    {
        if (mPlanets[i]->GetID() == inPlanetID)
        {
            ReleasePlanetAt(i);
            removed = true;
        }
    }
    return removed;
}

void QVGenerationContext::HandleAddPlanet(QVMessage* inMessage)
{
    // The planet goes to the waiting list, not to mPlanets, so FindPlanet does not see it until
    // stage 1 has taken it over.
    QVSmartReference<QVPlanetGen> planet(mPlanetGenFactory());
    planet->SetSceneID(inMessage->GetArgument<QVID>(0));
    planet->SetID(inMessage->GetArgument<QVID>(1));
    // The definition is this context's own copy; anything else in the slot leaves the planet
    // without one.
    planet->SetPlanetDef(dynamic_cast<QVPlanetDef*>(inMessage->GetArgument<QVRefObject*>(2)));
    mPendingPlanetAdditions.Add(planet);
}

void QVGenerationContext::HandleGenerateInterior(QVMessage* inMessage)
{
    QVInteriorRequest request;
    request.mEntityID = inMessage->GetArgument<QVID>(0);
    request.mGeneratorName = inMessage->GetArgument<QVEnum>(1);
    request.mSeed = inMessage->GetArgument<int32_t>(2);
    request.mBoundsPath = inMessage->GetArgument<QVEnum>(3);
    request.mEntrancePath = inMessage->GetArgument<QVEnum>(4);
    for (const QVInteriorRequest& queued : mInteriorRequests)
    {
        // Only the entity and the generator name make a duplicate. A second request that differs
        // just in seed or paths is dropped, and the first one's values stand.
        if (queued.mEntityID == request.mEntityID && queued.mGeneratorName == request.mGeneratorName)
        {
            QVLog::Write("Interior Generation: Message received. Already existing");
            return;
        }
    }
    mInteriorRequests.Add(request);
}

void QVGenerationContext::HandleGenerateInteriorAgents(QVMessage* inMessage)
{
    // Runs inside the message handler, without the queue or the need for a current planet. The
    // false asks for a generator that is only set up, which the requester then steps. The name is
    // argument 0 and the seed argument 1, the other way round from the parameters.
    const QVSmartReference<QVRefObject> generator =
        GenerateInterior(false, inMessage->GetArgument<int32_t>(1), inMessage->GetArgument<QVEnum>(0),
                         inMessage->GetArgument<QVEnum>(2), inMessage->GetArgument<QVEnum>(3));
    // The requester blocks until this reply arrives, so it is sent whether or not a generator
    // was made; a null generator tells it that the set-up failed (already reported).
    QVMessage* reply = QVMessage::Acquire(QV_MSG_GENERATE_INTERIOR_AGENTS_COMPLETE);
    reply->AddArgument(generator.Get());
    reply->Send(QV_KIND_GAMEPLAY);
}

bool QVGenerationContext::HandleMessage(QVMessage* inMessage)
{
    const QVEnum type = inMessage->GetType();

    inMessage->SetHandled(type == QV_MSG_START_GENERATION);
    if (type == QV_MSG_START_GENERATION)
        mGenerationStarted = true;

    inMessage->SetHandled(type == QV_MSG_ADD_PLANET);
    if (type == QV_MSG_ADD_PLANET)
        HandleAddPlanet(inMessage);

    inMessage->SetHandled(type == QV_MSG_REMOVE_PLANET);
    if (type == QV_MSG_REMOVE_PLANET)
    {
        const QVID planetID = inMessage->GetArgument<QVID>(1);
        // An active planet is released at once. If none has this ID, the removal is noted for
        // stage 1 and waiting additions with the ID are dropped.
        if (!RemovePlanets(planetID))
        {
            mPendingPlanetRemovals.Add(planetID);
            // Stage 1 applies removals before additions, so a planet added and removed before
            // it was set up would otherwise come alive after its removal.
            for (int32_t i = mPendingPlanetAdditions.GetCount() - 1; i >= 0; --i)
            {
                if (mPendingPlanetAdditions[i]->GetID() == planetID)
                    mPendingPlanetAdditions.RemoveAt(i);
            }
        }
    }

    inMessage->SetHandled(type == QV_MSG_RECREATE_TERRAIN);
    if (type == QV_MSG_RECREATE_TERRAIN)
        mRecreateTerrain = true;

    inMessage->SetHandled(type == QV_MSG_SET_GENERATION_PHYSICS_MODE);
    // Only a request: the mode in effect changes at the next stage 0, so a pass under way keeps
    // the one it began with.
    if (type == QV_MSG_SET_GENERATION_PHYSICS_MODE)
        mRequestedPhysicsMode = inMessage->GetArgument<QVEnum>(0);

    inMessage->SetHandled(type == QV_MESSAGE_RESET_CONTEXT);
    if (type == QV_MESSAGE_RESET_CONTEXT)
        Reset();

    inMessage->SetHandled(type == QV_MSG_LOADING_SAVEGAME);
    if (type == QV_MSG_LOADING_SAVEGAME)
        mLoadingSavegame = true;

    inMessage->SetHandled(type == QV_MSG_GENERATE_INTERIOR);
    if (type == QV_MSG_GENERATE_INTERIOR)
        HandleGenerateInterior(inMessage);

    inMessage->SetHandled(type == QV_MSG_GENERATE_INTERIOR_AGENTS);
    if (type == QV_MSG_GENERATE_INTERIOR_AGENTS)
        HandleGenerateInteriorAgents(inMessage);

    inMessage->SetHandled(type == QV_MSG_ADD_PLANET_TERRAIN_FILTER);
    if (type == QV_MSG_ADD_PLANET_TERRAIN_FILTER)
    {
        // Queued because the planet may not be active yet; ApplyPlanetRequests hands it over
        // later, and a Reset in between does not discard it.
        QVTerrainFilterRequest request;
        request.mPlanetID = inMessage->GetArgument<QVID>(0);
        request.mSourceID = inMessage->GetArgument<QVID>(1);
        request.mFacePosition = inMessage->GetArgument<QVPreciseVector>(2);
        request.mFace = inMessage->GetArgument<int32_t>(3);
        request.mInnerRadius = inMessage->GetArgument<float>(4);
        request.mOuterRadius = inMessage->GetArgument<float>(5);
        mTerrainFilterRequests.Add(request);
    }

    inMessage->SetHandled(type == QV_MSG_SET_PLANET_LOCATION_HEIGHT);
    if (type == QV_MSG_SET_PLANET_LOCATION_HEIGHT)
    {
        // Waits for its planet in the same way as a terrain filter request.
        QVLocationHeightRequest request;
        request.mPlanetID = inMessage->GetArgument<QVID>(0);
        request.mLocationID = inMessage->GetArgument<QVID>(1);
        request.mHeight = inMessage->GetArgument<float>(2);
        mLocationHeightRequests.Add(request);
    }

    // The branches above do not return, so the base class also sees the messages handled here, and
    // its result is the one returned.
    return QVContext::HandleMessage(inMessage);
}
