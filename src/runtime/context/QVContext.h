#pragma once

#include "platform/os/QVOSThread.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"
#include "runtime/core/QVTimeTracker.h"
#include "runtime/core/QVTimer.h"
#include "runtime/text/QVString.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>

class QVMessage;
class QVRandom;
class QVScript;
class QVScriptVar;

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
    // The context's own start-up after the script state exists. The base writes an empty log
    // line and GetName in upper case + " CONTEXT INIT", then updates the view size; each
    // context's Init calls it first and ReloadScripts later.
    virtual void Init();
    // Creates the Lua state (nothing when there is one): the standard libraries and the script
    // binding, RegisterScriptAPI, the core scripts "QVCore.lua", "QVUtility.lua" and
    // "QVConstants.lua" of the scripts folder, and an empty global "Options" table.
    virtual void InitScriptState();
    // Registers the context's script interface into its Lua state.
    virtual void RegisterScriptAPI() {}
    // Loads the given script files through the core scripts' "QVCompileFile", in order; only
    // paths whose extension is exactly "lua" are loaded. Is data / is mod say which kind of
    // script folder the files come from.
    virtual void LoadScripts(const QVArray<QVString>& inFiles, bool inIsData, bool inIsMod);
    // "Gameplay", "Render", "Generation"; the base is "Anonymous".
    virtual const char* GetName() const { return "Anonymous"; }
    // Runs each frame before the messages are processed.
    virtual void PreProcessMessages() {}
    // One step of waiting: one garbage-collection step of the Lua state, then a 1 ms sleep when
    // the option "RelaxCPUUsage" is true, else the rest of the time slice is given away. The
    // frame waits themselves block (see RunFrame); this remains for callers that poll.
    virtual void RelaxCPU();
    // Work that lets a context whose thread waits for its next frame start that frame at once,
    // without a hand-over or a message: the generation context's pending stages. Asked on the
    // context's own thread before it blocks; the work is its own, so while the thread sleeps
    // only a message (which wakes it) or the time GetPendingWorkTime names can bring new work.
    virtual bool HasPendingWork() { return false; }
    // For a context that wakes on messages and whose HasPendingWork said false: the time
    // (QVTimer::Now ticks) at which its own work falls due without a message (a held stage
    // machine), so that its thread wakes then; 0 when only a message brings work.
    virtual int64_t GetPendingWorkTime() { return 0; }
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
    // Finds the files of inFolder written after inSince; with inReload loads them and calls
    // OnScriptsReloaded. Either way the newest script time keeps the latest write time seen.
    virtual void ReloadChangedScripts(bool inReload, int64_t inSince, const QVString& inFolder, bool inIsData,
                                      bool inIsMod);
    // Checks the scripts folder and every script folder for changed files (nothing without a
    // Lua state); inReload false only records the newest write time.
    virtual void CheckScriptFolders(bool inReload);
    // Runs after changed scripts were loaded: the script global "HandleScriptsReloaded", the
    // option "CheckScriptsUpdate" read again, one garbage-collection step.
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

    // Appends the message to the inbox; a null message is ignored. Any thread, without a lock
    // (one atomic exchange on the inbox's head). The context's thread handles it in its next
    // frame.
    void PostMessage(QVMessage* inMessage);
    // Posts the message to the context; without one (a context not linked, or gone) nobody can
    // take it, and it goes back to the pool.
    static void PostMessageTo(QVContext* inContext, QVMessage* inMessage);
    // Appends all the messages, in order and together, with one atomic exchange.
    void PostMessages(const QVArray<QVMessage*>& inMessages);
    // Moves the inbox to the end of the processing list, oldest first (processing lock).
    void TakeIncomingMessages();
    // Takes the inbox unless it was already taken this frame, then hands each message to
    // HandleMessage and returns it to the pool. The handlers run without any context lock.
    void ProcessMessages();
    // Queues the message in this context's outbox for the render context, without a lock. Only
    // on this context's own thread (the current context); a call from elsewhere is reported
    // and the message is posted to the render context's inbox instead.
    void QueueRenderMessage(QVMessage* inMessage);
    // Hands each outbox (for kinds 0, 1, 2 in this order) to the context of that kind in the
    // calling thread's block with one inbox lock, and empties it.
    void FlushOutgoingMessages();
    // Removes every message of the type from the inbox under the inbox lock, keeping the order of
    // the others, and appends them to outMessages in their order; the caller owns them. For a
    // thread that waits for one reply without processing its inbox. Any thread.
    void TakeInboxMessagesOfType(QVEnum inType, QVArray<QVMessage*>& outMessages);

    // --- frames ---

    // One frame: frame flags cleared, timer, PreProcessMessages, the option
    // "CollectGarbageAmount", messages, Update, the script refresh check, time tracker, debug
    // values published, garbage collection, frame pacing, frame done; with inWait it then
    // blocks until the next frame is released (frame go), stop is set or running is cleared,
    // or, for a context that wakes on messages, a message arrives or HasPendingWork says so.
    void RunFrame(bool inWait);
    // Paces the frame to the option "MaxFramerate" (default 90; 0 or less, or not a number, is
    // no limit): waits until 1 / limit seconds have passed since the frame's timer step,
    // sleeping until shortly before that and giving away time slices for the rest. Only where
    // limit frame rate is set (the gameplay context).
    void LimitFrameRate();
    // The frame time the option "MaxFramerate" asks for (1 / limit seconds); 0 when there is no
    // limit (0 or less, or not a number).
    double GetFrameLimitSeconds();
    // The option "RelaxCPUUsage", read once before a wait loop rather than on every pass: only
    // the waiting thread's own scripts and messages change it, and they do not run while it waits.
    bool IsRelaxCPUUsageOn();
    // One step of RelaxCPU with the option already read.
    void RelaxCPUStep(bool inSleep);
    // Lets the Lua collector run incremental steps until the memory in use stops changing.
    void CollectGarbage();
    // Releases this context's next frame (the owner's hand-over, or a context releasing itself).
    void SetFrameGo();
    bool IsFrameDone();
    // Frames this context has finished since it was made.
    uint64_t GetFinishedFrameCount();
    // Between frames with an empty inbox: every message posted to this context before the call
    // has been handled by a frame that has ended. For a context that runs its own frames (an
    // owner's ReleaseNextFrame takes the inbox before it clears the done flag).
    bool IsIdleBetweenFrames();

    // --- the owner's side of the render lock-step (main thread) ---

    // Blocks until this context's frame is done (or its thread has gone); ioRelaxer is the
    // context of the waiting thread, whose Lua state gets a collector step whenever a wait
    // slice passes without the frame being done.
    void WaitForFrameDone(QVContext& ioRelaxer);
    // Runs BeginFrame, RunFrame(false) and EndFrame of this context on the calling thread, with
    // this context as the thread's current context meanwhile (the render context's frame on the
    // main thread when it has no thread of its own).
    void RunFrameHere();
    // Moves this context's inbox to its processing list and releases its next frame (frame go
    // set, frame done cleared, under the hand-over lock): that frame then handles exactly what
    // was posted to it up to this call.
    void ReleaseNextFrame();
    // The rest of the owner's frame once the gameplay frame has run (RunFrame(false)):
    // gameplay profile section 78; the render frame (waits for the render thread's frame
    // done, or runs the render frame here when the render context has no thread); gameplay
    // EndFrame; then the render inbox is taken and the next render frame released.
    static void HandOverRenderFrame(QVContext& ioGameplay, QVContext& ioRender);
    // One whole owner's frame: gameplay BeginFrame, gameplay RunFrame(false), then
    // HandOverRenderFrame. Called on the main thread, with the gameplay context current.
    static void RunOwnerFrame(QVContext& ioGameplay, QVContext& ioRender);

    // --- profile ---

    // Closes the current profile section into its accumulator and opens section inSection.
    void SetProfileSection(int32_t inSection);
    // When debug info is on: closes the frame and copies the accumulators to the published
    // times under the debug lock, then zeroes the accumulators.
    void PublishProfileTimes();
    // Copies the 80 published times (milliseconds) and returns the publication counter.
    int32_t GetProfileTimes(float* outTimes);
    // Turns the profiler and the debug values on or off (QV_MSG_TOGGLE_DEBUG_INFO). Turning
    // them on starts without an open section, so the time spent switched off is never
    // counted. On the thread running the context's frames.
    void SetDebugInfoOn(bool inOn);
    bool IsDebugInfoOn() const { return mDebugInfoOn; }
    // Stores a debug value under the name while debug info is on (an int as "%d", a number as
    // "%f"); the frame publishes the values for other threads at its end.
    void SetDebugInfo(const char* inName, const QVString& inText);
    void SetDebugInfo(const char* inName, int32_t inValue);
    void SetDebugInfo(const char* inName, double inValue);
    // Copies the published debug values under the debug lock. Any thread.
    void GetDebugInfo(std::unordered_map<QVEnum, QVString>& outTexts);

    // --- scripts, options and directories ---

    // The folder of a QV_DIR_* key, relative to the working folder ("Data\Textures\"); a key
    // outside the table is reported and gives "". Any thread.
    static QVString GetDirectoryName(QVEnum inKey);
    // The global "Options" of the context's Lua state (empty without a state).
    QVScriptVar GetOptions() const;
    // Options[inName]; empty when Options is not a table or has no such entry.
    QVScriptVar GetOption(const char* inName) const;
    // The full (re)load of the context's scripts: "QVBeginCompile", every script folder in load
    // order, the newest write time recorded, "CheckScriptsUpdate" read, "QVEndCompile".
    void ReloadScripts();
    // The timed reload check, once per frame: with "CheckScriptsUpdate" on, the script folders
    // are checked every "ScriptRefreshInterval" seconds (every frame without the option).
    void UpdateScriptRefresh();
    // The context's script folders in load order: code, data, then for each mod its code and
    // data folders.
    struct ScriptFolder
    {
        QVString mPath;
        bool mIsData = false;
        bool mIsMod = false;
    };
    QVArray<ScriptFolder> GetScriptFolders() const;
    // Reserves a temporary file name: the temporary folder + GetName + "Tmp" + n + "." (the
    // caller appends the extension). The file is not created.
    QVString GetTempFilename();
    bool AreScriptsLoaded() const { return mScriptsLoaded; }
    bool GetCheckScriptsUpdate() const { return mCheckScriptsUpdate; }
    int64_t GetNewestScriptTime() const { return mNewestScriptTime; }
    int32_t GetGarbageCollectionStep() const { return mGarbageCollectionStep; }

    // --- view size ---

    // Client size = the window's client size; resolution = the options "ResolutionWidth" and
    // "ResolutionHeight", the screen's size when either is 0, the forced view size when it is
    // set.
    void UpdateViewSize();
    QVVector GetClientSize() const { return mClientSize; }
    QVVector GetResolution() const { return mViewResolution; }
    // Where the window's client size and the screen's size come from (width, height, 0). The
    // window code installs them before the contexts initialise; until then both read zero.
    // The functions may be called from any context's thread.
    using SizeFunction = QVVector (*)();
    static void SetWindowSizeFunctions(SizeFunction inClientSize, SizeFunction inScreenSize);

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
    // Closes the Lua state early, for a subclass whose own members must outlive every script
    // object (the gameplay context's physics kit); the destructor then has nothing to close.
    void CloseScript();
    float GetFrameDelta() const { return mFrameDelta; }
    float GetElapsedTime() const { return mElapsedTime; }
    float GetFrameWorkTime() const { return mFrameWorkTime; }
    bool GetLimitFrameRate() const { return mLimitFrameRate; }
    QVArray<QVString>& GetModFolders() { return mModFolders; }

protected:
    // Contexts whose frames must not be paced (render, generation) clear it in their
    // constructors.
    void SetLimitFrameRate(bool inLimit) { mLimitFrameRate = inLimit; }
    // Replaces the frame's delta (seconds) for the rest of the frame: a context that scales or
    // pauses its time stores the scaled delta back for the code after its update.
    void SetFrameDelta(float inSeconds) { mFrameDelta = inSeconds; }
    // A context that releases its own frames (the generation context) sets it in its
    // constructor: its thread then sleeps between frames until a message is posted to it or
    // HasPendingWork answers true, instead of being released by an owner.
    void SetWakesOnMessages(bool inWakes) { mWakesOnMessages = inWakes; }

private:
    struct ProfileSection
    {
        int32_t index = QV_PROFILE_NONE;
        int64_t start = 0;
    };

    void ThreadMain();
    // Links the chain inOldest .. inNewest (already linked newest to oldest) in front of the
    // inbox in one step.
    void PushPosted(QVMessage* inOldest, QVMessage* inNewest);
    // Appends a taken chain (newest first) to the processing list in post order; the caller
    // holds the processing lock.
    void AppendPostedChain(QVMessage* inNewest);
    // Blocks the calling thread on the hand-over signal until inReady (asked under the hand-over
    // lock) answers true. Each wait has a deadline: when a slice passes without the signal,
    // ioRelaxer's Lua state gets one collector step (as the polling waits gave it) and the
    // condition is asked again, so a lost signal costs one slice, never a hang.
    // With inWakeTime (QVTimer::Now ticks, 0 for none) no wait slice lasts past that time, so
    // inReady is asked again then.
    template <class Ready>
    void WaitForHandOver(QVContext& ioRelaxer, Ready inReady, int64_t inWakeTime = 0);
    // Wakes the hand-over waiters after a frame flag changed under the hand-over lock.
    void SignalHandOver() { mHandOverSignal.notify_all(); }
    // After a post: wakes this context's thread when it sleeps waiting for messages.
    void SignalMessageArrived();
    static constexpr int32_t QV_HAND_OVER_WAIT_MILLISECONDS = 50;
    // The frame limiter sleeps until this long before its deadline and yields for the rest, so
    // the system's wake-up latency never makes a frame late.
    static constexpr double QV_PACING_SPIN_SECONDS = 0.0003;
    static constexpr size_t QV_CACHE_LINE = 64;
    // How many messages ahead ProcessMessages asks for a message's memory.
    static constexpr int32_t QV_PREFETCH_DISTANCE = 4;
    // Returns the messages of a queue to the pool and empties it.
    static void ReleaseMessages(QVArray<QVMessage*>& ioQueue);
    // CollectGarbage stops after this many steps in one frame even when the memory in use
    // still changes (finalisers that allocate could otherwise keep it going).
    static constexpr int32_t QV_MAX_COLLECT_STEPS = 1000;
    // Defaults of the options read by the frame step.
    static constexpr int32_t QV_DEFAULT_COLLECT_GARBAGE_AMOUNT = 100;
    static constexpr double QV_DEFAULT_MAX_FRAMERATE = 90.0;

    int32_t mKind;
    QVContext* mpGameplayContext = nullptr;
    QVContext* mpRenderContext = nullptr;
    QVContext* mpGenerationContext = nullptr;
    bool mInboxTaken = false;
    // The inbox: the newest posted message, each linked to the one posted before it. Senders
    // on any thread push onto it and the context's thread takes the whole chain with one
    // exchange, so posting one message costs one atomic operation and no lock. It sits on a
    // cache line of its own, away from what the context's own thread touches every frame.
    alignas(QV_CACHE_LINE) std::atomic<QVMessage*> mpInboxNewest{nullptr};
    alignas(QV_CACHE_LINE) QVArray<QVMessage*> mProcessingList;
    // The messages whose handlers run this frame, moved out of the processing list so that no
    // lock is held while they run. Only the thread running the frame touches it.
    QVArray<QVMessage*> mHandlingList;
    QVArray<QVMessage*> mOutboxes[QV_KIND_COUNT];
    QVMutex mHandOverLock;
    // Signalled (after the change, outside the lock) whenever frame go, frame done, stop or
    // running change, and when a message reaches a context that sleeps waiting for one.
    std::condition_variable_any mHandOverSignal;
    bool mWakesOnMessages = false;
    // Set under the hand-over lock while this context's thread sleeps waiting for a message;
    // posters read it without the lock (see SignalMessageArrived).
    std::atomic<bool> mWaitingForMessages{false};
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
    uint64_t mFinishedFrames = 0;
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

// Compiles one script file through the core scripts: inGlobals["QVCompileFile"](path, is data,
// is mod) when the globals are a table holding that function; an empty value otherwise.
QVScriptVar QVCompileFile(const QVScriptVar& inGlobals, const QVString& inPath, bool inIsData, bool inIsMod);
