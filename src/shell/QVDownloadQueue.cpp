#include "shell/QVDownloadQueue.h"

#include "runtime/QVScriptVar.h"

QVSmartReference<QVDownloadTask> QVDownloadQueue::Add(const QVString& inURL, const QVString& inDestination)
{
    QVSmartReference<QVDownloadTask> task(new QVDownloadTask());
    task->SetRequest(inURL, inDestination);
    mPending.Add(task);
    return task;
}

void QVDownloadQueue::Update(float inSeconds, const QVScriptVar& inGlobals)
{
    if (mPending.IsEmpty() || mPending[0].IsNull())
        return;
    // Held here, so the task outlives its removal from the list below.
    const QVSmartReference<QVDownloadTask> task = mPending[0];
    if (!task->IsThreadAlive() && !task->IsStarted())
    {
        task->Launch();
        return;
    }
    task->AddTime(inSeconds);
    // A failed task is reported only once its thread has let go of the transfer, so the
    // destination is settled when the scripts hear of it; a time-out ends the transfer within a
    // second.
    if ((task->IsFinished() || task->HasFailed()) && !task->IsThreadAlive())
    {
        const QVString url = task->GetURL();
        const QVString destination = task->GetDestination();
        const bool succeeded = !task->HasFailed();
        inGlobals.CallOnDownloadComplete(url.c_str(), destination.c_str(), succeeded);
        task->LogNewDownloads();
        mPending.RemoveAt(0);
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
