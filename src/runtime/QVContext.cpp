#include "runtime/QVContext.h"

#include "platform/crash/QVCrashSignals.h"
#include "runtime/QVContextBlock.h"
#include "runtime/QVContextMessages.h"
#include "runtime/QVErrorReporter.h"
#include "runtime/QVLog.h"
#include "runtime/QVMessage.h"
#include "runtime/QVRandom.h"
#include "runtime/QVScript.h"
#include "runtime/QVScriptFreeVar.h"
#include "runtime/QVScriptVar.h"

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

// The random generator of the calling thread's current context.
QVRandom* GetCurrentContextRandom()
{
    QVContext* context = QVContext::GetCurrentContext();
    return context ? context->GetRandom() : nullptr;
}

// The script stack levels of the calling thread's current context for the error reporter;
// empty while no script code runs there (a report from engine code shows no script trace).
QVString GetCurrentContextLuaTrace()
{
    QVScript* script = GetCurrentContextScript();
    if (!script || !script->HasScriptCode())
        return QVString();
    return script->GetStackTrace();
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
    QVSetRandomProvider(&GetCurrentContextRandom);
    QVSetLuaStackTraceProvider(&GetCurrentContextLuaTrace);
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
    // A stack of its own for the crash handler, so that a stack overflow here is reported too.
    QVInstallCrashThreadStack();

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
    {
        QVScopedLock lock(mHandOverLock);
        mStop = true;
    }
    SignalHandOver();
}

void QVContext::StopThread()
{
    {
        QVScopedLock lock(mHandOverLock);
        if (!mRunning.load(std::memory_order_acquire))
            return;
        mRunning.store(false, std::memory_order_release);
    }
    SignalHandOver();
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
    SignalMessageArrived();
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
    SignalMessageArrived();
}

void QVContext::SignalMessageArrived()
{
    // Pairs with the fence in the waiting thread (RunFrame): either that thread sees the new
    // count before it sleeps, or this one sees it waiting. Only then is the hand-over lock
    // taken, so that the signal cannot fall between the waiter's last look and its sleep.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!mWaitingForMessages.load(std::memory_order_relaxed))
        return;
    {
        QVScopedLock lock(mHandOverLock);
    }
    SignalHandOver();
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
            mProcessingList.AddRange(mInbox.GetItems(), mInbox.GetCount());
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

void QVContext::QueueRenderMessage(QVMessage* inMessage)
{
    if (!inMessage)
        return;
    if (this != GetCurrentContext())
    {
        // The outboxes take no lock: only the context's own thread may append. From another
        // thread the message goes the locked way instead, so no queue is ever shared.
        QV_REPORT_ERROR("Assertion failed: this == GetCurrentContext()");
        QVContext* render = mpRenderContext ? mpRenderContext : QVContextBlock::GetForThread().mpRender;
        if (render)
            render->PostMessage(inMessage);
        else
            QVMessage::Release(inMessage);
        return;
    }
    mOutboxes[QV_KIND_RENDER].Add(inMessage);
}

void QVContext::FlushOutgoingMessages()
{
    const QVContextBlock& block = QVContextBlock::GetForThread();
    for (int32_t kind = 0; kind < QV_KIND_COUNT; ++kind)
    {
        QVArray<QVMessage*>& outbox = mOutboxes[kind];
        if (outbox.IsEmpty())
            continue;
        if (QVContext* target = block.GetContext(kind))
        {
            target->PostMessages(outbox);
        }
        else
        {
            QV_REPORT_ERROR(QVString("FlushOutgoingMessages(): no context of kind ") + kind + " for " + GetName());
            for (QVMessage* message : outbox)
                QVMessage::Release(message);
        }
        outbox.Reset();
    }
}

bool QVContext::HandleMessage(QVMessage* inMessage)
{
    const QVEnum type = inMessage->GetType();

    inMessage->SetHandled(type == MSG_RELOAD_SCRIPTS);
    if (type == MSG_RELOAD_SCRIPTS)
        ReloadScripts();

    inMessage->SetHandled(type == QV_MSG_UPDATE_OPTION);
    if (type == QV_MSG_UPDATE_OPTION)
    {
        const QVScriptFreeVar option = inMessage->GetArgument<QVScriptFreeVar>(0);
        QVScriptVar options = GetOptions();
        if (!options.IsTable())
            QV_REPORT_ERROR(QVString("Options not found in context: ") + GetName());
        // Without a table the setter refuses the store and reports it; the options still apply.
        option.StoreInTable(options);
        ApplyOptions();
    }

    inMessage->SetHandled(type == QV_MSG_FORCE_VIEW_SIZE);
    if (type == QV_MSG_FORCE_VIEW_SIZE)
    {
        mForcedViewSize = inMessage->GetArgument<QVVector>(0);
        UpdateViewSize();
    }

    inMessage->SetHandled(type == QV_MSG_TOGGLE_DEBUG_INFO);
    if (type == QV_MSG_TOGGLE_DEBUG_INFO)
        SetDebugInfoOn(inMessage->GetArgument<bool>(0));

    if (inMessage->IsHandled())
        return true;
    QV_REPORT_ERROR(QVString("Unrecognized message type for ") + GetName() + ": " + type.GetString());
    return false;
}

