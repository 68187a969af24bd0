#pragma once

#include <memory>

#include "content/manager/QVAssetReloadHandler.h"
#include "planets/QVPlayerPlanetPosition.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/context/QVContext.h"
#include "runtime/core/QVID.h"
#include "runtime/core/QVMutex.h"
#include "runtime/script/QVScriptAPIRegistry.h"
#include "shell/QVDownloadQueue.h"

#include <climits>
#include <cstdint>
#include <map>
#include <unordered_map>

class QVContentManager;
class QVAudioWorld;
class QVEntity;
class QVEntityHost;
class QVGame;
class QVGameSubsystems;
class QVPhysicsSystem;
class QVRefObject;
class QVScene;
class QVScriptVar;
class QVThreadTask;

// The player's positions relative to each planet, by the planet's identifier.
using QVPlayerPlanetPositions = std::map<QVID, QVPlayerPlanetPosition>;

// The gameplay context (kind 0): game rules, scenes, entities and physics. Its frames run on
// the main thread, paced by the maximum frame rate; it never gets a thread of its own.
//
// Each frame its Update advances real and game time (scaled by the time scale, stopped while
// paused), tells the render context the frame's time, runs the scripts' "MainUpdate", the
// current scene and "MainUpdateFinal", then the per-frame housekeeping. It keeps the scenes
// and the current scene, the registry of live entities with the seed-id maps (and hosts its
// entities through them), the loading phase, the downloads and the background tasks. The
// parts it drives through the game's subsystems, handed in at construction (profile, mods,
// audio, console, debug windows, planet bodies and interiors, and the stored entities with the
// savegames, which attach to the context when it is made), are reached there. It refreshes the entities drawn with a changed model
// for the content manager's asset search.
class QVGameplayContext : public QVContext, public QVAssetReloadHandler
{
public:
    // The game that made the context and owns it (null for a context made on its own): its
    // input, its shut-down and its reset of the other contexts before a load.
    explicit QVGameplayContext(QVGameSubsystems& ioSubsystems, QVGame* inGame = nullptr);
    ~QVGameplayContext() override;

    // The base start-up and script state, physics, the context's scripts, the user's own
    // "UserData\UserScript.lua" when present, the options of input, audio and key bindings,
    // the editor data, the textures, the scripts' "QVOnStartGame", the persistent info saved.
    void Init() override;
    // Creates the user-data and temporary folders and empties the temporary one, then (once)
    // the base script state, the options file Scripts\DataGameplay\QVOptions.lua and the
    // player's profile.
    void InitScriptState() override;
    const char* GetName() const override { return "Gameplay"; }
    // The common script interface, then this context's own (QVRegisterGameplayScriptAPI).
    void RegisterScriptAPI() override { QVScriptAPIRegistry::Register(QV_KIND_GAMEPLAY, GetScript()); }
    // One frame's update with the context's frame time and the timer's raw (unclamped) delta.
    void Update() override;
    bool HandleMessage(QVMessage* inMessage) override;
    // "Loading", "Script mem (Gameplay)", "Count: ID", the physics memory and "Count: Seeds".
    void UpdateDebugInfo() override;
    void OnScriptsReloaded() override;

    // The update's steps for a frame of inSeconds (clamped, unscaled) and inRealSeconds (the
    // raw delta). Update calls it; tests drive it with chosen times.
    void UpdateFrame(float inSeconds, float inRealSeconds);

    // Reads the mods into the list of mod folders and hands those to the content manager,
    // whose data files they may replace.
    void InitMods();

    // True while the game is paused: by the scripts, or while the console is open.
    bool IsPaused() const { return mPaused || mConsoleOpen; }
    void SetPaused(bool inPaused) { mPaused = inPaused; }
    float GetTimeScale() const { return mTimeScale; }
    void SetTimeScale(float inScale) { mTimeScale = inScale; }
    bool IsConsoleOpen() const { return mConsoleOpen; }
    void SetConsoleOpen(bool inOpen) { mConsoleOpen = inOpen; }
    bool IsConsoleAllowed() const { return mConsoleAllowed; }
    void SetConsoleAllowed(bool inAllowed) { mConsoleAllowed = inAllowed; }
    bool IsGameStarted() const { return mGameStarted; }
    bool ShouldSpawnEnemies() const { return mShouldSpawnEnemies; }
    void RequestClearStorage() { mClearStorageRequested = true; }
    void RequestLightAddonRefresh() { mRefreshLightAddons = true; }
    double GetRealTime() const { return mRealTime; }
    double GetGameTime() const { return mGameTime; }
    // A loaded game's play time.
    void SetGameTime(double inSeconds) { mGameTime = inSeconds; }
    int32_t GetFrameNumber() const { return mFrameNumber; }
    int32_t GetSavegameVersion() const { return mSavegameVersion; }
    void SetSavegameVersion(int32_t inVersion) { mSavegameVersion = inVersion; }
    int32_t GetWindowPositionX() const { return mWindowPositionX; }
    int32_t GetWindowPositionY() const { return mWindowPositionY; }
    void SetWindowPosition(int32_t inX, int32_t inY)
    {
        mWindowPositionX = inX;
        mWindowPositionY = inY;
    }
    // One option changed by the scripts, told to the render context, then to the generation
    // context (QV_MSG_UPDATE_OPTION with the name and a free copy of the value), each of which
    // stores it in its own options. This context's "Options" are the script's to change.
    void UpdateOption(const QVString& inName, const QVScriptVar& inValue);

    // Generation progress, as the generation and render contexts report it.
    int32_t GetGenerationTotal() const { return mGenerationTotal; }
    int32_t GetGenerationPending() const { return mGenerationPending; }
    bool IsGenerationComplete() const { return mGenerationComplete; }
    int32_t GetRenderTotal() const { return mRenderTotal; }
    int32_t GetRenderPending() const { return mRenderPending; }
    // (total - pending) / total over generation and render work; 0 when there is none.
    float GetLoadingPercent() const;

    // --- scenes ---
    // A new scene driven by the script table (a copy of it), started and appended; a value
    // that is not a table is reported and changes nothing.
    void AddScene(const QVScriptVar& inTable);
    // Marks the scene of the table's "SystemScene" for removal at the next update.
    void RemoveScene(const QVScriptVar& inTable);
    // Drops the marked scenes from the list (last first); the current scene stays current.
    void RemoveMarkedScenes();
    // Makes the scene current, tells its player view and the render context. Null clears the
    // current scene (nothing runs on it, the render context is told the invalid identifier).
    void SetCurrentScene(QVScene* inScene);
    QVScene* GetCurrentScene() const { return mCurrentScene.Get(); }
    // The first scene with the identifier; null when none.
    QVScene* FindScene(QVID inID) const;
    int32_t GetSceneCount() const { return mScenes.GetCount(); }
    // Drops every scene (the current one too); the scenes go with their last references.
    void ReleaseScenes();
    // Appends a scene a savegame reader made (its context set, not started: its decoding
    // starts it).
    void AddLoadedScene(QVScene* inScene);
    // True from the start of the context's destruction: nothing is posted any more.
    bool IsBeingDestroyed() const { return mBeingDestroyed; }
    QVScene* GetScene(int32_t inIndex) const { return mScenes[inIndex].Get(); }
    // The first actor with the identifier over all scenes; null when none.
    QVEntity* GetActor(QVID inID) const;
    // The seconds the current frame's scene update runs with (scaled; 0 while paused).
    float GetSceneFrameTime() const { return mSceneFrameTime; }
    // Set by each scene update to the seconds it runs with, so that the entities it updates read
    // the time of the update running them (also when a scene is updated outside the frame).
    void SetSceneFrameTime(float inSeconds) { mSceneFrameTime = inSeconds; }
    // The current frame's real duration in seconds: not scaled, not stopped by a pause.
    float GetRealFrameTime() const { return mRealFrameTime; }

    // --- loading phase ---
    // Starts a loading phase: the buffer time from the option "LoadingBufferTime", the
    // progress counters cleared.
    void SetLoading();
    // True while a savegame load is busy waiting for generation, render work or the buffer
    // time; once false it stays false until the next load.
    bool IsLoading();
    void SetLoadingFlag(bool inLoading) { mLoading = inLoading; }
    // True while a savegame is read.
    bool IsReadingSavegame() const { return mReadingSavegame; }
    void SetReadingSavegame(bool inOn) { mReadingSavegame = inOn; }
    // Set by the scripts' BeginStartGame, cleared by the update after "MainUpdate".
    bool IsStartGame() const { return mStartGame; }
    void SetStartGame(bool inOn) { mStartGame = inOn; }
    // Generation or render work pending, or buffer time left.
    bool IsLoadingBusy() const;
    void SetGenerationProgress(int32_t inPending, int32_t inTotal, bool inComplete);
    void SetRenderProgress(int32_t inPending, int32_t inTotal);

    // --- entity registry and seed-id maps ---
    // Every live entity by identifier (the map does not own them).
    void RegisterEntity(QVID inID, QVEntity* inEntity);
    void UnregisterEntity(QVID inID);
    QVEntity* FindEntity(QVID inID) const;
    int32_t GetEntityCount() const { return static_cast<int32_t>(mEntities.size()); }
    // The identifier given to the child of the parent made from the seed; invalid when none.
    QVID FindSeedEntityID(QVID inParent, uint32_t inSeed) const;
    // Records (or replaces) the child identifier of the parent's seed.
    void SetSeedEntityID(QVID inParent, uint32_t inSeed, QVID inChild);
    // Forgets the seed; a parent left without seeds is forgotten too.
    void RemoveSeedEntityID(QVID inParent, uint32_t inSeed);
    // The entries of the seed-id maps.
    int32_t GetSeedCount() const;
    using QVSeedIDMap = std::unordered_map<uint32_t, QVID>;
    const std::unordered_map<QVID, QVSeedIDMap>& GetSeedIDMaps() const { return mSeedIDMapsByParentID; }
    // The parent's whole map replaced (a savegame reader's); an empty map forgets the parent.
    void ReplaceSeedIDMap(QVID inParent, QVSeedIDMap&& ioMap);
    // Empties the seed-id maps and the stored entities; live entities stay registered.
    void ClearStorage();
    bool IsClearStorageRequested() const { return mClearStorageRequested; }
    // The host through which entities reach this context (installed by Init).
    QVEntityHost& GetEntityHost() { return *mpEntityHost; }

    // --- refreshes ---
    // Every entity whose script "Path" names the model makes its 3D object again.
    void RefreshEntitiesWithModel(QVEnum inModel) override;
    // With the flag set (content code sets it when light-addon data changed): the flag cleared
    // and every registered entity's light addon updated.
    void RefreshLightAddons();

    // --- player planet positions ---
    // The player's positions relative to every planet of the current scene, handed to the
    // generation context (which is told to start generating).
    void UpdatePlayerPlanetPositions();
    // A copy of the last positions; any thread (the generation thread reads them).
    void GetPlayerPlanetPositions(QVPlayerPlanetPositions& outPositions);

    // --- the viewer's interior ---
    // Once per frame with a current scene and when its actors change: the exterior of the
    // entity whose interior the viewer is in is hidden while the viewer is away from its
    // entrances (unless its script has "ShowExteriorWhileInside"), and shown again otherwise.
    void UpdateViewerInterior();

    // --- tasks ---
    // Background tasks run one after another in the order they were queued, one launched per
    // frame at most.
    void QueueTask(QVThreadTask* inTask);
    void RunTaskQueue();
    int32_t GetTaskCount() const { return mTasks.GetCount(); }

    // --- editor data ---
    // With the option "SearchForNewAssets" true: the editor data reloaded when a file of the
    // script data folder changed since the last look (the first look only records the time).
    void WatchEditorData();

    // Downloads: one at a time, in the order asked for, into temporary files; each is reported
    // to the scripts' "OnDownloadComplete" when it ends.
    void DownloadFile(const QVString& inURL);
    float GetDownloadProgress() { return mDownloads.GetProgress(); }
    int32_t GetDownloadCount() const { return mDownloads.GetCount(); }

    // Takes the generation context's answer to an interior-agents request straight from the
    // inbox (the gameplay thread processes no messages while it waits for it): true when one
    // was there, its generator then in ioGenerator (the last one when there were several).
    bool TakeInteriorAgentsComplete(QVSmartReference<QVRefObject>& ioGenerator);
    // Waits for that answer, relaxing between looks, for at most inTimeoutSeconds; a wait that
    // runs out is reported and answers false, so a generation context that never answers
    // cannot hang the game.
    bool WaitForInteriorAgents(QVSmartReference<QVRefObject>& ioGenerator, double inTimeoutSeconds);
    static constexpr double QV_INTERIOR_AGENTS_TIMEOUT = 30.0;

    // The subsystems the game handed in (the game owns them).
    QVGameSubsystems& GetSubsystems() const { return mrSubsystems; }
    // The game that owns the context, or null.
    QVGame* GetGame() const { return mpGame; }
    // The physics kit's set-up, started by Init; null before.
    QVPhysicsSystem* GetPhysicsSystem() const { return mpPhysicsSystem.get(); }

private:
    // The global script function of the name, called with the arguments when it exists.
    template <typename... Args>
    void CallGlobal(const char* inName, const Args&... inArgs);
    void LoadUserScript();
    void LoadEditorData();
    void UpdateShouldSpawnEnemies();
    void UpdateWindowPosition();
    void RemoveMarkedEntitiesAndScenes();

    QVGameSubsystems& mrSubsystems;
    QVGame* mpGame = nullptr;
    std::unique_ptr<QVEntityHost> mpEntityHost;
    // What the audio reads of this context; attached while the context lives.
    std::unique_ptr<QVAudioWorld> mpAudioWorld;
    QVArray<QVSmartReference<QVScene>> mScenes;
    QVSmartReference<QVScene> mCurrentScene;
    std::unordered_map<QVID, QVEntity*> mEntities;
    std::unordered_map<QVID, std::unordered_map<uint32_t, QVID>> mSeedIDMapsByParentID;
    QVArray<QVSmartReference<QVThreadTask>> mTasks;
    // Written on the gameplay thread, copied out by the generation thread.
    QVMutex mPlayerPlanetPositionsLock;
    QVPlayerPlanetPositions mPlayerPlanetPositions;
    int64_t mEditorDataTime = 0;
    float mSceneFrameTime = 0.0f;
    float mRealFrameTime = 0.0f;
    bool mBeingDestroyed = false;
    // Outlives the Lua state (closed first in the destructor), since script objects may hold
    // physics bodies.
    std::unique_ptr<QVPhysicsSystem> mpPhysicsSystem;
    QVDownloadQueue mDownloads;
    bool mConsoleOpen = false;
    bool mConsoleAllowed = true;
    bool mGameStarted = false;
    bool mClearStorageRequested = false;
    bool mPaused = false;
    int32_t mSavegameVersion = INT_MAX;
    bool mLoading = false;
    bool mReadingSavegame = false;
    bool mStartGame = false;
    bool mGenerationComplete = true;
    float mLoadingBufferTime = 0.0f;
    int32_t mGenerationPending = 0;
    int32_t mGenerationTotal = 0;
    int32_t mRenderPending = 0;
    int32_t mRenderTotal = 0;
    float mTimeScale = 1.0f;
    double mRealTime = 0.0;
    double mGameTime = 0.0;
    int32_t mFrameNumber = 0;
    bool mShouldSpawnEnemies = false;
    bool mRefreshLightAddons = false;
    // The owner of the interior the viewer was in at the last UpdateViewerInterior.
    QVID mViewerInteriorOwner = QVID::None();
    int32_t mWindowPositionX = 0;
    int32_t mWindowPositionY = 0;
};

// The editor's "Export Data": every data record of the content manager, by category, written
// back through the gameplay script's "QVSaveLuaDataFile" into the script data folder as
// "QVEditorData.lua" (written whole to a temporary file, then put in the file's place; the
// script escapes every text it writes). The records come from the given content manager.
// Returns false, with a report, when the file was not written. Gameplay thread.
bool QVSaveEditorData(QVGameplayContext& inGameplay, const QVContentManager& inContent);
