#pragma once

#include <memory>

#include "runtime/QVContext.h"
#include "runtime/QVScriptAPIRegistry.h"
#include "runtime/QVSmartReference.h"
#include "shell/QVDownloadQueue.h"

#include <climits>
#include <cstdint>

class QVGameplayServices;
class QVPhysicsSystem;
class QVRefObject;

// The gameplay context (kind 0): game rules, scenes, entities and physics. Its frames run on
// the main thread, paced by the maximum frame rate; it never gets a thread of its own.
//
// Each frame its Update advances real and game time (scaled by the time scale, stopped while
// paused), tells the render context the frame's time, runs the scripts' "MainUpdate", the
// current scene and "MainUpdateFinal", then the per-frame housekeeping. The parts it drives
// that live elsewhere (profile, mods, physics, audio, scenes, stored entities, console,
// savegames) are reached through its services object.
class QVGameplayContext : public QVContext
{
public:
    QVGameplayContext();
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
    int32_t GetFrameNumber() const { return mFrameNumber; }
    int32_t GetSavegameVersion() const { return mSavegameVersion; }
    void SetSavegameVersion(int32_t inVersion) { mSavegameVersion = inVersion; }
    int32_t GetWindowPositionX() const { return mWindowPositionX; }
    int32_t GetWindowPositionY() const { return mWindowPositionY; }

    // Generation progress, as the generation and render contexts report it.
    int32_t GetGenerationTotal() const { return mGenerationTotal; }
    int32_t GetGenerationPending() const { return mGenerationPending; }
    bool IsGenerationComplete() const { return mGenerationComplete; }
    int32_t GetRenderTotal() const { return mRenderTotal; }
    int32_t GetRenderPending() const { return mRenderPending; }
    // (total - pending) / total over generation and render work; 0 when there is none.
    float GetLoadingPercent() const;
    // One of the physics kit's memory figures by its debug-value name ("Havok Memory (In Use)" ...);
    // -1 before the kit starts and for the figures it does not report.
    int64_t GetPhysicsMemory(const char* inName) const;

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

    // The services of the parts beside the context; null gives the do-nothing base. The
    // context does not own them.
    void SetServices(QVGameplayServices* inServices);
    QVGameplayServices& GetServices() const { return *mpServices; }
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

    QVGameplayServices* mpServices;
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
    int32_t mWindowPositionX = 0;
    int32_t mWindowPositionY = 0;
};
