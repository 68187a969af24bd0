#pragma once

#include "planets/QVGenerationHost.h"
#include "planets/QVInteriorBuilder.h"
#include "planets/QVInteriorRequest.h"
#include "planets/QVLocationHeightRequest.h"
#include "planets/QVPlanetGen.h"
#include "planets/QVPlayerPlanetPosition.h"
#include "planets/QVTerrainFilterRequest.h"
#include "planets/terrain/QVTerrainManager.h"
#include "runtime/containers/QVArray.h"
#include "runtime/context/QVContext.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/script/QVScriptAPIRegistry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QVSL;

// The generation context (kind 2): the compiled production rules, the planets of the player's
// scene with their staged terrain work, and the queue of interior requests. It always runs on
// a thread of its own and nobody hands frames over to it: its thread sleeps until a message is
// posted to it or it has work of its own (HasPendingWork), then runs frames; its frames are
// not paced by the maximum frame rate.
//
// Threads: every member is touched only on the generation thread, except during construction,
// Init and CompileProductionRules, which the owner runs on the main thread before the thread
// starts. Other contexts reach it only through messages.
//
// The staged work: a pass runs stages 0 to 6, at most one stage per frame, and starts again at
// 0 for as long as generation is started (QV_MSG_START_GENERATION): 0 takes over the requested
// physics mode, 1 keeps the planet list and the current planet, 2 runs the terrain manager, 3
// gives a loaded savegame one more terrain pass, 4 waits for the render side's planet texture
// work, 5 announces completion, 6 closes the pass.
class QVGenerationContext : public QVContext
{
public:
    // The production-rule files, compiled into one program in this order.
    static constexpr int32_t QV_PRODUCTION_FILE_COUNT = 10;
    static const char* const QV_PRODUCTION_FILES[QV_PRODUCTION_FILE_COUNT];

    // Profile sections of the generation frame.
    static constexpr int32_t QV_PROFILE_INTERIOR_PRODUCTION = 47;
    static constexpr int32_t QV_PROFILE_INTERIOR_GENERATOR = 48;
    static constexpr int32_t QV_PROFILE_INTERIOR_DONE = 49;
    static constexpr int32_t QV_PROFILE_STAGES = 50;
    static constexpr int32_t QV_PROFILE_STAGE_0 = 51;
    static constexpr int32_t QV_PROFILE_STAGE_1 = 52;
    static constexpr int32_t QV_PROFILE_STAGE_2 = 53;
    static constexpr int32_t QV_PROFILE_STAGE_4 = 70;
    static constexpr int32_t QV_PROFILE_STAGE_5 = 71;
    static constexpr int32_t QV_PROFILE_STAGE_6 = 72;

    // Makes the planet generator of a QV_MSG_ADD_PLANET.
    using PlanetGenFactory = std::function<QVPlanetGen*()>;

    QVGenerationContext();
    ~QVGenerationContext() override;

    // The base start-up, the script state (when not made yet), the context's scripts, then the
    // terrain LOD options.
    void Init() override;
    const char* GetName() const override { return "Generation"; }
    // The common script interface, then this context's own (QVRegisterGenerationScriptAPI).
    void RegisterScriptAPI() override { QVScriptAPIRegistry::Register(QV_KIND_GENERATION, GetScript()); }
    void Update() override;
    // True while a stage of generation waits to run.
    bool HasPendingWork() override;
    // The end of the stage machine's hold while it is held (see GetStageHoldTime), else 0.
    int64_t GetPendingWorkTime() override;
    bool HandleMessage(QVMessage* inMessage) override;
    // The physics registration of the thread ends (it is made again by the next first Update).
    void OnThreadExit() override;
    // The terrain LOD options; with the option "ScriptRefreshesPlanetTerrain" a recreate of the
    // terrain is posted to this context; then the base reaction.
    void OnScriptsReloaded() override;

    // Compiles the ten production-rule files of the scripts folder into a new program, in
    // order, logging each; a file that does not compile is reported and the next one goes on.
    // Called once by the owner after Init, before the thread starts.
    void CompileProductionRules();

    // True while the context has work of its own for its next frame, without any new message:
    // the stage machine is running and not held, its first frame has not run yet, or queued
    // interior or planet requests can be served. A thread that may sleep between frames sleeps
    // only while this is false and its inbox is empty.
    bool HasPendingGenerationWork() const;
    // A stage step that found nothing to do holds the stage machine: the thread sleeps until
    // this time (QVTimer::Now ticks) unless a message wakes it, instead of running empty frames
    // back to back. A whole pass without terrain work and stage 1 without a current planet hold
    // it for one frame time of the option "MaxFramerate" (the player's position is worth a new
    // look once a gameplay frame), stage 4 waiting for the render side's texture work for at
    // most QV_RENDER_WORK_POLL_SECONDS. 0 when not held, and always 0 without a frame limit.
    int64_t GetStageHoldTime() const { return mStageHoldTime; }
    static constexpr double QV_RENDER_WORK_POLL_SECONDS = 0.001;
    // After a pass that changed no terrain, a planet whose player positions moved less than
    // this (m) since its last altitude update keeps that altitude: stage 1 skips its update
    // (the probe grid would read the same heights at the same places).
    static constexpr double QV_ALTITUDE_MOVE_TOLERANCE = 0.001;

    // Back to the state after start-up: generation stopped, no planets, stage 0. Queued terrain
    // filter, location height and interior requests survive.
    void Reset();
    // The physics mode in effect (taken over from the requested one at stage 0).
    QVEnum GetPhysicsMode() const { return mPhysicsMode; }
    // Posts QVMSG_SET_GENERATION_PROGRESS (total, remaining) to the gameplay context.
    void SendGenerationProgress(int32_t inRemaining, int32_t inTotal);
    // Serves the queued interior requests, last first, while a planet is current.
    void RunInteriorRequests();
    // Runs the generator script inGeneratorName's production and builds its generator: to
    // completion, or only set up (inComplete false) for a requester that steps it. Null when
    // there is no program, the script names no production or no generator can be made.
    QVSmartReference<QVRefObject> GenerateInterior(bool inComplete, int32_t inSeed, QVEnum inGeneratorName,
                                                   QVEnum inBoundsPath, QVEnum inEntrancePath);

    // Hands queued terrain filter and location height requests to their planets once active.
    void ApplyPlanetRequests();
    // The current planet: the active planet nearest (by predicted position) to the player.
    void SelectCurrentPlanet();

    // --- what the rest of the game plugs in (the owner, before the thread starts) ---
    void SetHost(std::unique_ptr<QVGenerationHost> inHost) { mpHost = std::move(inHost); }
    void SetTerrainManager(std::unique_ptr<QVTerrainManager> inManager) { mpTerrainManager = std::move(inManager); }
    void SetInteriorBuilder(std::unique_ptr<QVInteriorBuilder> inBuilder) { mpInteriorBuilder = std::move(inBuilder); }
    void SetPlanetGenFactory(PlanetGenFactory inFactory) { mPlanetGenFactory = std::move(inFactory); }

    // --- state (generation thread) ---
    QVSL* GetProductionRules() const { return mpProductionRules.get(); }
    QVTerrainManager& GetTerrainManager() const { return *mpTerrainManager; }
    int32_t GetStage() const { return mStage; }
    // A stage value to resume from (savegame tools, tests); unknown values are reported by Update.
    void SetStage(int32_t inStage) { mStage = inStage; }
    bool IsGenerationStarted() const { return mGenerationStarted; }
    // The game is shutting down (the host's flag).
    bool IsShuttingDown() const { return mpHost && mpHost->IsShuttingDown(); }
    bool IsLoadingSavegame() const { return mLoadingSavegame; }
    bool IsRecreateTerrainPending() const { return mRecreateTerrain; }
    bool IsPhysicsThreadReady() const { return mPhysicsThreadReady; }
    QVPlanetGen* GetCurrentPlanet() const { return mpCurrentPlanet; }
    const QVArray<QVSmartReference<QVPlanetGen>>& GetPlanets() const { return mPlanets; }
    const QVArray<QVSmartReference<QVPlanetGen>>& GetPendingPlanetAdditions() const { return mPendingPlanetAdditions; }
    const QVArray<QVID>& GetPendingPlanetRemovals() const { return mPendingPlanetRemovals; }
    const QVArray<QVTerrainFilterRequest>& GetTerrainFilterRequests() const { return mTerrainFilterRequests; }
    const QVArray<QVLocationHeightRequest>& GetLocationHeightRequests() const { return mLocationHeightRequests; }
    const QVArray<QVInteriorRequest>& GetInteriorRequests() const { return mInteriorRequests; }
    const std::map<QVID, QVPlayerPlanetPosition>& GetPlayerPlanetPositions() const { return mPlayerPlanetPositions; }
    // Flatten locations the terrain nodes applied since the last debug report.
    void AddNodeTerrainLocations(int32_t inCount) { mNodeTerrainLocationCount += inCount; }

private:
    void RunStage();
    void RunStage0();
    void RunStage1();
    void RunStage2();
    void RunStage3();
    void RunStage4();
    void RunStage5();
    void RunStage6();
    void PublishDebugValues();
    // Holds the stage machine for one frame time, or less when inMostSeconds is shorter (see
    // GetStageHoldTime).
    void HoldStages(double inMostSeconds = 1.0);
    bool IsStageHeld() const;
    // The first frame on the generation thread: the (0, 0) progress and the thread's physics
    // registration.
    void PrepareThread();
    // Releases active planet i: the current planet and the terrain manager's work lists stop
    // naming it first, so nothing is left pointing at freed memory.
    void ReleasePlanetAt(int32_t inIndex);
    // Releases every active planet with the QVID, from the last to the first; true when any.
    bool RemovePlanets(QVID inPlanetID);
    void HandleAddPlanet(QVMessage* inMessage);
    void HandleGenerateInterior(QVMessage* inMessage);
    void HandleGenerateInteriorAgents(QVMessage* inMessage);
    // Generates the interior of one queued request and sends its map, or reports it skipped.
    void AnswerInteriorRequest(const QVInteriorRequest& inRequest);
    QVPlanetGen* FindPlanet(QVID inPlanetID) const;

    bool mPhysicsThreadReady = false;
    bool mGenerationStarted = false;
    bool mLoadingSavegame = false;
    QVArray<QVSmartReference<QVPlanetGen>> mPlanets{1};
    std::unique_ptr<QVTerrainManager> mpTerrainManager;
    bool mRecreateTerrain = false;
    QVEnum mPhysicsMode;
    // Plain pointer into mPlanets; cleared whenever that planet is released.
    QVPlanetGen* mpCurrentPlanet = nullptr;
    int32_t mStage = 0;
    int64_t mStageHoldTime = 0;
    // Something in the current pass changed the terrain or the planets (a pass without it is
    // an empty one, after which the stages are held).
    bool mPassHadWork = false;
    bool mLastPassHadWork = true;
    // The player positions of each planet's last altitude update.
    std::map<QVID, QVPlayerPlanetPosition> mAltitudePositions;
    std::map<QVID, QVPlayerPlanetPosition> mPlayerPlanetPositions;
    QVArray<QVSmartReference<QVPlanetGen>> mPendingPlanetAdditions;
    QVArray<QVID> mPendingPlanetRemovals;
    QVEnum mRequestedPhysicsMode;
    QVArray<QVTerrainFilterRequest> mTerrainFilterRequests;
    QVArray<QVLocationHeightRequest> mLocationHeightRequests;
    int32_t mNodeTerrainLocationCount = 0;
    QVArray<QVInteriorRequest> mInteriorRequests;
    std::unique_ptr<QVSL> mpProductionRules;
    std::unique_ptr<QVGenerationHost> mpHost;
    std::unique_ptr<QVInteriorBuilder> mpInteriorBuilder;
    PlanetGenFactory mPlanetGenFactory;
};
