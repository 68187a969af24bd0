#include "runtime/context/QVThreadTask.h"

#include "platform/crash/QVCrashSignals.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVErrorReporter.h"

QVThreadTask::~QVThreadTask()
{
    // Only reached once the thread has dropped its reference, so the body is over; the join
    // below just collects the thread.
    mThread.Join();
}

void QVThreadTask::Launch()
{
    {
        QVScopedLock lock(mTaskLock);
        mStarted = true;
    }
    ++mRunCount;
    // The thread's own reference, taken here so that the task cannot go between the start of
    // the thread and its first instruction.
    AddRef();
    const int error = mThread.Start([this]() { RunOnThread(); });
    if (error != 0)
    {
        QV_REPORT_ERROR(QVString("Could not start a task thread, error ") + error);
        OnLaunchFailed();
        // No body will run: the owner must not wait for one.
        {
            QVScopedLock lock(mTaskLock);
            mFinished = true;
        }
        Release();
    }
}

void QVThreadTask::RunOnThread()
{
    // A stack of its own for the crash handler, so that a stack overflow here is reported too.
    QVInstallCrashThreadStack();
    Start();
    {
        QVScopedLock lock(mTaskLock);
        mFinished = true;
    }
    // May be the last reference: the task is then destroyed on this thread, which lets go of
    // its own handle instead of waiting for itself.
    Release();
}

bool QVThreadTask::IsStarted()
{
    QVScopedLock lock(mTaskLock);
    return mStarted;
}

bool QVThreadTask::IsFinished()
{
    QVScopedLock lock(mTaskLock);
    return mFinished;
}

bool QVThreadTask::IsThreadAlive()
{
    QVScopedLock lock(mTaskLock);
    return mThread.IsAlive();
}
