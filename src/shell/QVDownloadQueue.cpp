#include "shell/QVDownloadQueue.h"

#include "runtime/script/QVScriptVar.h"

QVSmartReference<QVDownloadTask> QVDownloadQueue::Add(const QVString& inURL, const QVString& inDestination)
{
    QVSmartReference<QVDownloadTask> task(new QVDownloadTask());
    task->SetRequest(inURL, inDestination);
    mPending.Add(task);
    return task;
}

void QVDownloadQueue::Update(float inSeconds, const QVScriptVar& inGlobals)
{
    if (!mPending.IsEmpty() && mPending[0].IsNull())
        mPending.RemoveAt(0);
    if (mPending.IsEmpty())
    {
        PruneFinished();
        return;
    }
    // Held here, so the task outlives its removal from the list below.
    const QVSmartReference<QVDownloadTask> task = mPending[0];
    if (!task->IsThreadAlive() && !task->IsStarted())
    {
        task->Launch();
        PruneFinished();
        return;
    }
    task->AddTime(inSeconds);
    // A finished download is reported once its thread has ended, so its file is in place. A
    // failed one (a time-out above all) is reported at once: its file is never moved into place,
    // and waiting for the thread to give up the transfer would hold back the queue behind it.
    const bool failed = task->HasFailed();
    const bool alive = task->IsThreadAlive();
    if (failed || (task->IsFinished() && !alive))
    {
        const QVString url = task->GetURL();
        const QVString destination = task->GetDestination();
        inGlobals.CallOnDownloadComplete(url.c_str(), destination.c_str(), !failed);
        task->LogNewDownloads();
        if (!task->IsFinished() || task->IsThreadAlive())
            mFinishing.Add(task);
        mPending.RemoveAt(0);
    }
    PruneFinished();
}

void QVDownloadQueue::PruneFinished()
{
    for (int32_t i = mFinishing.GetCount() - 1; i >= 0; --i)
    {
        QVDownloadTask& task = *mFinishing[i];
        if (task.IsFinished() && !task.IsThreadAlive())
        {
            // The steps the thread added while it gave up the transfer.
            task.LogNewDownloads();
            mFinishing.RemoveAt(i);
        }
    }
}

float QVDownloadQueue::GetProgress()
{
    if (mPending.IsEmpty() || mPending[0].IsNull() || !mPending[0]->IsStarted())
        return 0.0f;
    QVDownloadTask& task = *mPending[0];
    if (task.IsFinished())
        return 1.0f;
    const uint32_t total = task.GetTotalBytes();
    return total != 0 ? static_cast<float>(task.GetBytes()) / static_cast<float>(total) : 0.0f;
}
