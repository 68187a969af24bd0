#include "runtime/QVContext.h"

#include "runtime/QVContextBlock.h"
#include "runtime/QVErrorReporter.h"
#include "runtime/QVLog.h"
#include "runtime/QVMessage.h"
#include "runtime/QVRandom.h"
#include "runtime/QVScript.h"

#include <utility>

namespace
{
// The script holder of the calling thread's current context: where a report made anywhere on
// that thread takes its script stack trace from.
QVScript* GetCurrentContextScript()
{
    QVContext* context = QVContext::GetCurrentContext();
    return context ? context->GetScript() : nullptr;
}
} // namespace

QVContext::QVContext(int32_t inKind)
    : mKind(inKind)
    , mInbox(1)
    , mProcessingList(1)
    , mHandlingList(1)
    , mOutboxes{QVArray<QVMessage*>(1), QVArray<QVMessage*>(1), QVArray<QVMessage*>(1)}
    , mpTimeTracker(new QVTimeTracker())
    , mModFolders(1)
    , mpRandom(new QVRandom(QVRandom::QV_CONTEXT_SEED))
{
    // The embedded timer stepped once on construction, so its last counter is now.
    // Process-wide settings, written with the same values by every context.
    QVScript::InstallErrorHandler();
    QVScript::SetCurrentProvider(&GetCurrentContextScript);
}

QVContext::~QVContext()
{
    // Normally done by the subclass's destructor or the owner's stop sequence already.
    StopThread();
    // Closes the Lua state before the queued messages go: nothing may reach it afterwards.
    delete mpScript;
    mpScript = nullptr;
    ReleaseMessages(mInbox);
    ReleaseMessages(mProcessingList);
    ReleaseMessages(mHandlingList);
    for (QVArray<QVMessage*>& outbox : mOutboxes)
        ReleaseMessages(outbox);
}

void QVContext::ReleaseMessages(QVArray<QVMessage*>& ioQueue)
{
    for (QVMessage* message : ioQueue)
        QVMessage::Release(message);
    ioQueue.Reset();
}

// --- script layer: the Lua state, the script folders and their reloading ---
// A context without a Lua state has no scripts to load, check or reload, so the base
// operations have nothing to do until the script state is created.

void QVContext::Init() {}

void QVContext::InitScriptState() {}

void QVContext::LoadScripts(const QVArray<QVString>&, bool, bool) {}

void QVContext::ReloadChangedScripts(bool, int64_t, const QVString&, bool, bool) {}

void QVContext::CheckScriptFolders(bool) {}

void QVContext::OnScriptsReloaded() {}

// --- threads ---

void QVContext::StartThread()
{
    QVLog::Write(GetName(), "Context Thread Start");
    {
        QVScopedLock lock(mHandOverLock);
        mRunning.store(true, std::memory_order_release);
    }
    const int error = mThread.Start([this]() { ThreadMain(); });
    if (error != 0)
    {
        QV_REPORT_ERROR(QVString("Could not start the thread of context ") + GetName() + ", error " + error);
        QVScopedLock lock(mHandOverLock);
        mRunning.store(false, std::memory_order_release);
    }
}

void QVContext::ThreadMain()
{
    QVContextBlock& block = QVContextBlock::GetForThread();
    block.mpCurrent = this;
    block.mpGameplay = mpGameplayContext;
    block.mpRender = mpRenderContext;
    block.mpGeneration = mpGenerationContext;
    QVOSThread::SetCurrentName(GetName());

    // Running is only tested between frames, so the thread never leaves in the middle of one.
    do
    {
        BeginFrame();
        RunFrame(true);
        EndFrame();
    } while (mRunning.load(std::memory_order_acquire));

    OnThreadExit();
}

void QVContext::RequestStop()
{
    QVScopedLock lock(mHandOverLock);
    mStop = true;
}

void QVContext::StopThread()
{
    {
        QVScopedLock lock(mHandOverLock);
        if (!mRunning.load(std::memory_order_acquire))
            return;
        mRunning.store(false, std::memory_order_release);
    }
    QVLog::Write(GetName(), "Context Stop");
    mThread.Join();
}

void QVContext::StopContexts(std::initializer_list<QVContext*> inContexts)
{
    for (QVContext* context : inContexts)
    {
        if (context)
            context->RequestStop();
    }
    for (QVContext* context : inContexts)
    {
        if (context)
            context->StopThread();
    }
}

QVContext* QVContext::GetCurrentContext()
{
    return QVContextBlock::GetForThread().mpCurrent;
}

void QVContext::SetContexts(QVContext* inGameplay, QVContext* inRender, QVContext* inGeneration)
{
    mpGameplayContext = inGameplay;
    mpRenderContext = inRender;
    mpGenerationContext = inGeneration;
}

// --- messages ---

void QVContext::LockInbox()
{
    // The inbox lock is only ever held for an append or a swap, so a sender that finds it taken
    // does better to retry a few times than to sleep in the kernel and be woken later.
    for (int32_t attempt = 0; attempt < QV_INBOX_SPIN_COUNT; ++attempt)
    {
        if (mInboxLock.TryLock())
            return;
    }
    mInboxLock.Lock();
}

void QVContext::PostMessage(QVMessage* inMessage)
{
    if (!inMessage)
        return;
    LockInbox();
    mInbox.Add(inMessage);
    mInboxCount.store(mInbox.GetCount(), std::memory_order_relaxed);
    mInboxLock.Unlock();
}

void QVContext::PostMessages(const QVArray<QVMessage*>& inMessages)
{
    if (inMessages.IsEmpty())
        return;
    LockInbox();
    mInbox.Grow(mInbox.GetCount() + inMessages.GetCount());
    for (QVMessage* message : inMessages)
    {
        if (message)
            mInbox.Add(message);
    }
    mInboxCount.store(mInbox.GetCount(), std::memory_order_relaxed);
    mInboxLock.Unlock();
}

void QVContext::TakeIncomingMessages()
{
    // An empty inbox has nothing to take, and a context running freely takes it every frame:
    // skipping the lock then keeps that thread off the lock its senders need. A post that
    // happened before this call is always seen (the count is written under the inbox lock).
    if (mInboxCount.load(std::memory_order_relaxed) == 0)
    {
        QVScopedLock processingLock(mProcessingLock);
        mInboxTaken = true;
        return;
    }
    LockInbox();
    {
        QVScopedLock processingLock(mProcessingLock);
        if (mProcessingList.IsEmpty())
        {
            // The usual case: the whole inbox becomes the processing list in one swap, which
            // keeps the inbox lock short whatever the number of messages.
            std::swap(mInbox, mProcessingList);
        }
        else
        {
            mProcessingList.Grow(mProcessingList.GetCount() + mInbox.GetCount());
            for (QVMessage* message : mInbox)
                mProcessingList.Add(message);
            mInbox.Reset();
        }
        mInboxTaken = true;
    }
    mInboxCount.store(0, std::memory_order_relaxed);
    mInboxLock.Unlock();
}

void QVContext::ProcessMessages()
{
    if (!mInboxTaken)
        TakeIncomingMessages();
    // The taken messages move to the handling list under the processing lock, and the handlers
    // run with no lock held: a handler that posts (to this context too) takes the inbox lock,
    // so holding the processing lock around it would make the two locks' orders cross with
    // TakeIncomingMessages. A message posted while handling waits in the inbox for the next
    // frame.
    {
        QVScopedLock lock(mProcessingLock);
        std::swap(mHandlingList, mProcessingList);
        mInboxTaken = false;
    }
    // The messages were written on other processors: asking for the next ones early lets
    // their memory arrive while the current one is handled.
    const int32_t count = mHandlingList.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (i + QV_PREFETCH_DISTANCE < count)
            QVMessage::Prefetch(mHandlingList[i + QV_PREFETCH_DISTANCE]);
        QVMessage* message = mHandlingList[i];
        HandleMessage(message);
        QVMessage::Release(message);
    }
    mHandlingList.Reset();
}

bool QVContext::HandleMessage(QVMessage* inMessage)
{
    if (inMessage->IsHandled())
        return true;
    QV_REPORT_ERROR(QVString("Unrecognized message type for ") + GetName() + ": " + inMessage->GetType().GetString());
    return false;
}

// --- frames ---

void QVContext::RunFrame(bool inWait)
{
    {
        QVScopedLock lock(mHandOverLock);
        mFrameGo = false;
        mFrameDone = false;
    }

    mTimer.Update();
    const double frequency = static_cast<double>(mTimer.GetFrequency());
    mFrameDelta = static_cast<float>(static_cast<double>(mTimer.GetDelta()) / frequency);
    // The elapsed time adds the unclamped deltas.
    mElapsedTime += static_cast<float>(static_cast<double>(mTimer.GetRawDelta()) / frequency);

    PreProcessMessages();
    // The garbage-collection step comes from the option "CollectGarbageAmount" once the context
    // has its options; until then it keeps its default of 100.

    const int64_t workStart = QVTimer::Now();
    SetProfileSection(1);
    ProcessMessages();
    SetProfileSection(2);
    Update();
    mFrameWorkTime = static_cast<float>(static_cast<double>(QVTimer::Now() - workStart) / frequency);

    SetProfileSection(74);
    // The script refresh check runs here once the context has a Lua state.
    mpTimeTracker->Update();
    UpdateDebugInfo();

    {
        QVScopedLock lock(mDebugLock);
        mDisplayedDebugTexts = mWorkingDebugTexts;
    }
    mpTimeTracker->ClearMeasurements();

    SetProfileSection(75);
    // The Lua garbage collection runs here once the context has a Lua state.
    SetProfileSection(76);
    LimitFrameRate();

    {
        QVScopedLock lock(mHandOverLock);
        mFrameDone = true;
    }
    SetProfileSection(77);

    if (!inWait)
        return;
    for (;;)
    {
        {
            QVScopedLock lock(mHandOverLock);
            if (mFrameGo || mStop || !mRunning.load(std::memory_order_acquire))
                return;
        }
        RelaxCPU();
    }
}

void QVContext::LimitFrameRate()
{
    // The default of the "MaxFramerate" option, which is read here once the context has its
    // options; a limit of 0 or below means no limit.
    const double limit = 90.0;
    if (!mLimitFrameRate || limit <= 0.0)
        return;
    const double frequency = static_cast<double>(mTimer.GetFrequency());
    while (static_cast<double>(QVTimer::Now() - mTimer.GetLastCounter()) / frequency < 1.0 / limit)
        RelaxCPU();
}

void QVContext::RelaxCPU()
{
    QVOSThread::YieldSlice();
}

void QVContext::SetFrameGo()
{
    QVScopedLock lock(mHandOverLock);
    mFrameGo = true;
}

bool QVContext::IsFrameDone()
{
    QVScopedLock lock(mHandOverLock);
    return mFrameDone;
}

// --- profile ---

void QVContext::BeginFrame()
{
    SetProfileSection(0);
}

void QVContext::EndFrame()
{
    SetProfileSection(QV_PROFILE_NONE);
    if (mKind != QV_KIND_GENERATION)
        PublishProfileTimes();
}

void QVContext::SetProfileSection(int32_t inSection)
{
    if (!mDebugInfoOn)
        return;
    if (mCurrentProfileSection.index != QV_PROFILE_NONE)
    {
        const int64_t now = QVTimer::Now();
        const double ticksPerMillisecond = static_cast<double>(mTimer.GetFrequency()) / 1000.0;
        const float milliseconds =
            static_cast<float>(static_cast<double>(now - mCurrentProfileSection.start) / ticksPerMillisecond);
        mProfileAccumulators[mCurrentProfileSection.index] += milliseconds;
        mProfileAccumulators[QV_PROFILE_NONE] += milliseconds;
    }
    mCurrentProfileSection = ProfileSection();
    if (inSection < 0 || inSection >= QV_PROFILE_SECTION_COUNT)
        return;
    mCurrentProfileSection.index = inSection;
    if (inSection != QV_PROFILE_NONE)
        mCurrentProfileSection.start = QVTimer::Now();
}

void QVContext::PublishProfileTimes()
{
    if (!mDebugInfoOn)
        return;
    SetProfileSection(QV_PROFILE_NONE);
    {
        QVScopedLock lock(mDebugLock);
        ++mPublicationCounter;
        for (int32_t i = 0; i < QV_PROFILE_SECTION_COUNT; ++i)
            mPublishedProfileTimes[i] = mProfileAccumulators[i];
    }
    for (float& accumulator : mProfileAccumulators)
        accumulator = 0.0f;
}

int32_t QVContext::GetProfileTimes(float* outTimes)
{
    QVScopedLock lock(mDebugLock);
    for (int32_t i = 0; i < QV_PROFILE_SECTION_COUNT; ++i)
        outTimes[i] = mPublishedProfileTimes[i];
    return mPublicationCounter;
}
