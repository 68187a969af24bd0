#pragma once

#include "platform/os/QVOSThread.h"
#include "runtime/QVArray.h"
#include "runtime/QVEnum.h"
#include "runtime/QVMutex.h"
#include "runtime/QVSmartReference.h"
#include "runtime/QVString.h"
#include "runtime/QVTimeTracker.h"
#include "runtime/QVTimer.h"
#include "runtime/QVVectorT.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>

class QVMessage;
class QVRandom;
class QVScript;

// One execution context: gameplay (kind 0), render (kind 1) or generation (kind 2). A context
// never calls into another context's objects; it receives work as messages in its inbox and
// handles them during its own frame. It runs its frames either on a thread of its own
// (StartThread) or, called by its owner, on the main thread. Each context has its own Lua
// state, timer, random generator, profiler and debug values.
//
// Threads and locks: the inbox lock is the only lock other threads take during messaging; the
// processing lock is always taken after the inbox lock; the hand-over lock guards the frame
// flags and the debug lock the published profile times and debug values. The processing lock,
// the hand-over lock and the debug lock are leaf locks, and message handlers run with no
// context lock held. Everything else belongs to the thread running the frame.
class QVContext
{
public:
    static constexpr int32_t QV_KIND_GAMEPLAY = 0;
    static constexpr int32_t QV_KIND_RENDER = 1;
    static constexpr int32_t QV_KIND_GENERATION = 2;
    static constexpr int32_t QV_KIND_COUNT = 3;

    // 80 profile sections; section 79 means "none" and collects the frame total.
    static constexpr int32_t QV_PROFILE_SECTION_COUNT = 80;
    static constexpr int32_t QV_PROFILE_NONE = 79;

    explicit QVContext(int32_t inKind);
    QVContext(const QVContext&) = delete;
    QVContext& operator=(const QVContext&) = delete;

    // The virtual interface, in slot order.

    // Stops the thread when it still runs, closes the Lua state and returns every message still
    // queued to the pool. Subclasses call StopThread first in their own destructors, while their
    // overrides still exist for the thread's last frame and for the log line's name.
    virtual ~QVContext();
    // The context's own start-up after the script state exists.
    virtual void Init();
    // Creates the Lua state with the core scripts and the "Options" table.
    virtual void InitScriptState();
    // Registers the context's script interface into its Lua state.
    virtual void RegisterScriptAPI() {}
    // Loads the given script files (is data / is mod select the script folder kind).
    virtual void LoadScripts(const QVArray<QVString>& inFiles, bool inIsData, bool inIsMod);
    // "Gameplay", "Render", "Generation"; the base is "Anonymous".
    virtual const char* GetName() const { return "Anonymous"; }
    // Runs each frame before the messages are processed.
    virtual void PreProcessMessages() {}
    // One step of waiting: gives the rest of the time slice away.
    virtual void RelaxCPU();
    // Starts profile section 0.
    virtual void BeginFrame();
    // Closes the frame's profile and, except in the generation context, publishes it.
    virtual void EndFrame();
    // Runs on the context's thread after its loop ends.
    virtual void OnThreadExit() {}
    // The context's per-frame work.
    virtual void Update() = 0;
    // Handles one message. Every context compares its own types first, ORing each comparison
    // into the message's handled flag, and then calls this base body, which reports a type that
    // nobody recognised. True when the message was handled.
    virtual bool HandleMessage(QVMessage* inMessage) = 0;
    // Publishes the context's debug values each frame.
    virtual void UpdateDebugInfo() {}
    // Runs after an option changed.
    virtual void ApplyOptions() {}
    // Reloads the changed scripts of one folder.
    virtual void ReloadChangedScripts(bool inReload, int64_t inSince, const QVString& inFolder, bool inIsData,
                                      bool inIsMod);
    // Checks every script folder for changed files.
    virtual void CheckScriptFolders(bool inReload);
    // Runs after changed scripts were loaded.
    virtual void OnScriptsReloaded();

    // --- threads ---

    // Logs GetName + "Context Thread Start", sets running and runs the frame loop on a new
    // thread. Called by the owner on the main thread.
    void StartThread();
    // The owner's stop, first half: sets stop under the hand-over lock, which releases a thread
    // waiting for its next frame.
    void RequestStop();
    // The owner's stop, second half: when running, logs GetName + "Context Stop", clears
    // running and waits until the context's thread has ended. Never called on the context's own
    // thread.
    void StopThread();
    // The whole stop sequence: stop requested on every context first, then each one stopped.
    static void StopContexts(std::initializer_list<QVContext*> inContexts);
    bool HasThread() const { return mThread.HasThread(); }
    bool IsRunning() const { return mRunning.load(std::memory_order_acquire); }

    // The calling thread's current context (the first pointer of its context block).
    static QVContext* GetCurrentContext();

    // --- messages ---

    // Appends the message to the inbox under the inbox lock; a null message is ignored. Any
    // thread. The context's thread handles it in its next frame.
    void PostMessage(QVMessage* inMessage);
    // Appends all the messages, in order, under one inbox lock.
    void PostMessages(const QVArray<QVMessage*>& inMessages);
    // Moves the inbox to the processing list (inbox lock, then processing lock).
    void TakeIncomingMessages();
    // Takes the inbox unless it was already taken this frame, then hands each message to
    // HandleMessage and returns it to the pool. The handlers run without any context lock.
    void ProcessMessages();

    // --- frames ---

    // One frame: timer, messages, Update, time tracker, frame done; with inWait, then waits
    // until the next frame is released (frame go), stop is set or running is cleared.
    void RunFrame(bool inWait);
    // Paces the frame to the maximum frame rate (only where limit frame rate is set).
    void LimitFrameRate();
    // Releases this context's next frame (the owner's hand-over, or a context releasing itself).
    void SetFrameGo();
    bool IsFrameDone();

    // --- profile ---

    // Closes the current profile section into its accumulator and opens section inSection.
    void SetProfileSection(int32_t inSection);
    // When debug info is on: closes the frame and copies the accumulators to the published
    // times under the debug lock, then zeroes the accumulators.
    void PublishProfileTimes();
    // Copies the 80 published times (milliseconds) and returns the publication counter.
    int32_t GetProfileTimes(float* outTimes);
    void SetDebugInfoOn(bool inOn) { mDebugInfoOn = inOn; }
    bool IsDebugInfoOn() const { return mDebugInfoOn; }

    // --- fields ---

    int32_t GetKind() const { return mKind; }
    // Set by the owner once all three contexts exist.
    void SetContexts(QVContext* inGameplay, QVContext* inRender, QVContext* inGeneration);
    QVContext* GetGameplayContext() const { return mpGameplayContext; }
    QVContext* GetRenderContext() const { return mpRenderContext; }
    QVContext* GetGenerationContext() const { return mpGenerationContext; }
    const QVTimer& GetTimer() const { return mTimer; }
    QVTimeTracker* GetTimeTracker() const { return mpTimeTracker.Get(); }
    QVRandom* GetRandom() const { return mpRandom.Get(); }
    QVScript* GetScript() const { return mpScript; }
    float GetFrameDelta() const { return mFrameDelta; }
    float GetElapsedTime() const { return mElapsedTime; }
    float GetFrameWorkTime() const { return mFrameWorkTime; }
    bool GetLimitFrameRate() const { return mLimitFrameRate; }
    QVArray<QVString>& GetModFolders() { return mModFolders; }

protected:
    // Contexts whose frames must not be paced (render, generation) clear it in their
    // constructors.
    void SetLimitFrameRate(bool inLimit) { mLimitFrameRate = inLimit; }

private:
    struct ProfileSection
    {
        int32_t index = QV_PROFILE_NONE;
        int64_t start = 0;
        int64_t end = 0;
    };

    void ThreadMain();
    // Takes the inbox lock, retrying briefly before waiting.
    void LockInbox();
    static constexpr int32_t QV_INBOX_SPIN_COUNT = 64;
    static constexpr size_t QV_CACHE_LINE = 64;
    // How many messages ahead ProcessMessages asks for a message's memory.
    static constexpr int32_t QV_PREFETCH_DISTANCE = 4;
    // Returns the messages of a queue to the pool and empties it.
    static void ReleaseMessages(QVArray<QVMessage*>& ioQueue);

    int32_t mKind;
    QVContext* mpGameplayContext = nullptr;
    QVContext* mpRenderContext = nullptr;
    QVContext* mpGenerationContext = nullptr;
    bool mInboxTaken = false;
    // The fields that senders on other threads write (the inbox, its count and its lock) each
    // sit on a cache line of their own, away from what the context's own thread touches every
    // frame, so a stream of posts does not keep pulling those lines between processors.
    alignas(QV_CACHE_LINE) QVArray<QVMessage*> mInbox;
    // The inbox's count, written under the inbox lock and read without it, so that taking an
    // empty inbox needs no lock.
    std::atomic<int32_t> mInboxCount{0};
    alignas(QV_CACHE_LINE) QVArray<QVMessage*> mProcessingList;
    // The messages whose handlers run this frame, moved out of the processing list so that no
    // lock is held while they run. Only the thread running the frame touches it.
    QVArray<QVMessage*> mHandlingList;
    QVArray<QVMessage*> mOutboxes[QV_KIND_COUNT];
    QVMutex mHandOverLock;
    alignas(QV_CACHE_LINE) QVMutex mInboxLock;
    alignas(QV_CACHE_LINE) QVMutex mProcessingLock;
    QVSmartReference<QVTimeTracker> mpTimeTracker;
    QVTimer mTimer;
    float mFrameDelta = 0.0f;
    float mElapsedTime = 0.0f;
    float mFrameWorkTime = 0.0f;
    int32_t mTempFileCounter = 0;
    float mScriptRefreshCountdown = 0.0f;
    bool mScriptsLoaded = false;
    bool mCheckScriptsUpdate = false;
    // The holder of the context's Lua state, owned; null until the script state is created.
    QVScript* mpScript = nullptr;
    int64_t mNewestScriptTime = 0;
    QVArray<QVString> mModFolders;
    bool mLimitFrameRate = true;
    // Written under the hand-over lock; atomic because the loop test of the thread reads it
    // without the lock.
    std::atomic<bool> mRunning{true};
    bool mFrameGo = false;
    bool mFrameDone = false;
    bool mStop = false;
    QVVector mClientSize;
    QVVector mViewResolution;
    QVVector mForcedViewSize;
    int32_t mGarbageCollectionStep = 100;
    QVOSThread mThread;
    QVSmartReference<QVRandom> mpRandom;
    QVMutex mDebugLock;
    float mPublishedProfileTimes[QV_PROFILE_SECTION_COUNT] = {};
    int32_t mPublicationCounter = 0;
    std::unordered_map<QVEnum, QVString> mDisplayedDebugTexts;
    ProfileSection mCurrentProfileSection;
    float mProfileAccumulators[QV_PROFILE_SECTION_COUNT] = {};
    bool mDebugInfoOn = false;
    std::unordered_map<QVEnum, QVString> mWorkingDebugTexts;
};
