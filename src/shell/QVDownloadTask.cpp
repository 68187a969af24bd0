#include "shell/QVDownloadTask.h"

#include "platform/net/QVOSDownload.h"
#include "platform/os/QVOSPath.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"

#include <string>

void QVDownloadTask::SetRequest(const QVString& inURL, const QVString& inDestination)
{
    QVScopedLock lock(GetTaskLock());
    mURL = inURL;
    mDestination = inDestination;
    SetFinishedLocked(false);
    mFailed = false;
    // A rearmed task must not inherit the clock of an earlier run, or it would time out at once.
    mIdleTime = 0.0f;
    mBytes = 0;
    mTotalBytes = 0;
}

void QVDownloadTask::SetSizeLimit(uint64_t inBytes)
{
    QVScopedLock lock(GetTaskLock());
    mSizeLimit = inBytes;
}

void QVDownloadTask::Start()
{
    QVString url;
    QVString destination;
    uint64_t sizeLimit = 0;
    {
        QVScopedLock lock(GetTaskLock());
        url = mURL;
        destination = mDestination;
        sizeLimit = mSizeLimit;
        AddStepLocked(QV_STATUS_TASK, "Begin: " + url);
    }
    // The transfer keeps no cache of its own, so there is no cached copy to drop before or after.
    // The task's thread holds the task for as long as this runs, so the callbacks may use it.
    const QVOSDownloadResult result = QVOSDownload::DownloadToFile(
        url.GetStd(), QVOSResolvePath(destination.GetStd()),
        [this](uint32_t inBytes, uint32_t inTotal, uint32_t inState, const std::string& inText) {
            return OnProgress(inBytes, inTotal, inState, QVString(inText));
        },
        [this] { return ShouldAbort(); }, QV_STALL_SAFETY_SECONDS, sizeLimit);
    if (result.succeeded)
        return;

    if (result.outOfMemory)
    {
        // Reported without the task lock: the report may wait for a person at its box.
        QV_REPORT_ERROR("QVDownloadTask::Start() - The buffer length is invalid, or there is insufficient memory to "
                        "complete the operation.");
        // Nothing was downloaded: the owner must hear of a failure, not of a success.
        QVScopedLock lock(GetTaskLock());
        mFailed = true;
        return;
    }

    QVScopedLock lock(GetTaskLock());
    if (mIdleTime >= mTimeOut)
    {
        // AddTime has set the failed flag already.
        AddStepLocked(QV_STATUS_TASK, "Download timed out! Connection lost?");
    }
    else
    {
        AddStepLocked(QV_STATUS_TASK, "Download Failed:" + QVString(result.errorText));
        mFailed = true;
    }
}

bool QVDownloadTask::OnProgress(uint32_t inBytes, uint32_t inTotalBytes, uint32_t inStatus, const QVString& inStatusText)
{
    QVScopedLock lock(GetTaskLock());
    if (!IsFinishedLocked())
    {
        mBytes = inBytes;
        mTotalBytes = inTotalBytes;
        // Repeated reports of one state make one step; a state that comes back after another
        // makes a new one.
        if (mProgressSteps.IsEmpty() || mProgressSteps[mProgressSteps.GetCount() - 1].mStatus != inStatus)
        {
            QVString text(GetStatusText(inStatus));
            if (!inStatusText.IsEmpty())
                text += ": " + inStatusText;
            AddStepLocked(inStatus, text);
        }
        if (!mFailed)
            mIdleTime = 0.0f;
    }
    return !mFailed;
}

bool QVDownloadTask::ShouldAbort()
{
    QVScopedLock lock(GetTaskLock());
    return mFailed;
}

bool QVDownloadTask::AddTime(float inSeconds)
{
    QVScopedLock lock(GetTaskLock());
    if (IsFinishedLocked() || mFailed)
        return false;
    mIdleTime += inSeconds;
    if (mTimeOut <= mIdleTime)
    {
        mFailed = true;
        return true;
    }
    return false;
}

void QVDownloadTask::LogNewDownloads()
{
    QVScopedLock lock(GetTaskLock());
    for (ProgressStep& step : mProgressSteps)
    {
        if (step.mLogged)
            continue;
        QVLog::Write("Downloading: ", step.mText);
        step.mLogged = true;
    }
}

bool QVDownloadTask::HasFailed()
{
    QVScopedLock lock(GetTaskLock());
    return mFailed;
}

QVString QVDownloadTask::GetURL()
{
    QVScopedLock lock(GetTaskLock());
    return mURL;
}

QVString QVDownloadTask::GetDestination()
{
    QVScopedLock lock(GetTaskLock());
    return mDestination;
}

uint32_t QVDownloadTask::GetBytes()
{
    QVScopedLock lock(GetTaskLock());
    return mBytes;
}

uint32_t QVDownloadTask::GetTotalBytes()
{
    QVScopedLock lock(GetTaskLock());
    return mTotalBytes;
}

QVArray<QVDownloadTask::ProgressStep> QVDownloadTask::GetProgressSteps()
{
    QVScopedLock lock(GetTaskLock());
    return mProgressSteps;
}

const char* QVDownloadTask::GetStatusText(uint32_t inStatus)
{
    switch (inStatus)
    {
    case QV_STATUS_FINDING_RESOURCE: return "Resolving DNS";
    case QV_STATUS_CONNECTING: return "Connecting";
    case QV_STATUS_BEGIN_DOWNLOAD: return "Begin download";
    case QV_STATUS_DOWNLOADING: return "Downloading";
    case QV_STATUS_END_DOWNLOAD: return "Download Complete";
    case QV_STATUS_SENDING_REQUEST: return "Sending request";
    case QV_STATUS_MIME_TYPE: return "MIME type available";
    case QV_STATUS_CACHE_FILE: return "Cache file available";
    case QV_STATUS_DETECTING_PROXY: return "Detecting proxy";
    default: return "UNRECOGNIZED STATE";
    }
}

void QVDownloadTask::AddStepLocked(uint32_t inStatus, const QVString& inText)
{
    ProgressStep step;
    step.mStatus = inStatus;
    step.mText = inText;
    mProgressSteps.Add(step);
}

void QVDownloadTask::OnLaunchFailed()
{
    QVScopedLock lock(GetTaskLock());
    AddStepLocked(QV_STATUS_TASK, "Download Failed:Could not start the download thread");
    mFailed = true;
}
