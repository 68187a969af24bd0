#include "runtime/context/QVContext.h"

#include "platform/crash/QVCrashSignals.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptFreeVar.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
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
    CloseScript();
    for (QVMessage* message = mpInboxNewest.exchange(nullptr, std::memory_order_acquire); message;)
    {
        QVMessage* before = message->mpPostedBefore;
        QVMessage::Release(message);
        message = before;
    }
    ReleaseMessages(mProcessingList);
    ReleaseMessages(mHandlingList);
    for (QVArray<QVMessage*>& outbox : mOutboxes)
        ReleaseMessages(outbox);
}

void QVContext::CloseScript()
{
    delete mpScript;
    mpScript = nullptr;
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

void QVContext::PushPosted(QVMessage* inOldest, QVMessage* inNewest)
{
    // Release: the messages' contents and links are visible to the thread that takes them.
    QVMessage* newest = mpInboxNewest.load(std::memory_order_relaxed);
    do
    {
        inOldest->mpPostedBefore = newest;
    } while (!mpInboxNewest.compare_exchange_weak(newest, inNewest, std::memory_order_release,
                                                  std::memory_order_relaxed));
}

void QVContext::PostMessageTo(QVContext* inContext, QVMessage* inMessage)
{
    if (inContext)
        inContext->PostMessage(inMessage);
    else
        QVMessage::Release(inMessage);
}

void QVContext::PostMessage(QVMessage* inMessage)
{
    if (!inMessage)
        return;
    PushPosted(inMessage, inMessage);
    SignalMessageArrived();
}

void QVContext::PostMessages(const QVArray<QVMessage*>& inMessages)
{
    // Each message links to the one before it in the batch; the first links to the inbox.
    QVMessage* oldest = nullptr;
    QVMessage* newest = nullptr;
    for (QVMessage* message : inMessages)
    {
        if (!message)
            continue;
        if (newest)
            message->mpPostedBefore = newest;
        else
            oldest = message;
        newest = message;
    }
    if (!newest)
        return;
    PushPosted(oldest, newest);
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
    // a plain load then keeps that thread off the line its senders write. A post that
    // happened before this call is always seen.
    QVMessage* newest = mpInboxNewest.load(std::memory_order_relaxed) != nullptr
                            ? mpInboxNewest.exchange(nullptr, std::memory_order_acquire)
                            : nullptr;
    QVScopedLock processingLock(mProcessingLock);
    AppendPostedChain(newest);
    mInboxTaken = true;
}

void QVContext::AppendPostedChain(QVMessage* inNewest)
{
    if (!inNewest)
        return;
    // The chain runs newest to oldest: appended as it runs, then the appended part turned
    // round, so the processing list holds the messages in the order they were posted.
    const int32_t first = mProcessingList.GetCount();
    for (QVMessage* message = inNewest; message; message = message->mpPostedBefore)
        mProcessingList.Add(message);
    std::reverse(mProcessingList.GetItems() + first, mProcessingList.GetItems() + mProcessingList.GetCount());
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
        PostMessageTo(mpRenderContext ? mpRenderContext : QVContextBlock::GetForThread().mpRender, inMessage);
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

