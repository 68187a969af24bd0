#pragma once

#include "platform/os/QVOSThread.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVMutex.h"

#include <cstdint>

// Base of work that runs on a thread of its own while its owner polls it from its frame
// (saving a game, downloading a file). The owner launches the task and reads IsStarted,
// IsFinished and IsThreadAlive; the flags go from new to started to finished and are never
// cleared by this class.
//
// Tasks are heap objects held by QVSmartReference. The running thread holds a reference of its
// own until its body has returned and the finished flag is set, so dropping the owner's
// reference early never frees a task under its thread; the thread is joined before the task's
// memory goes.
class QVThreadTask : public QVRefObject
{
public:
    QVThreadTask() = default;
    ~QVThreadTask() override;

    // The task body, run on the task's thread without the task lock. The base does nothing.
    virtual void Start() {}
    // Called on the owner's thread, without the task lock, when Launch could not start the
    // thread: the body will not run and the task is about to be marked finished. Tasks with an
    // outcome of their own record the failure here, so that the owner never reads a task that
    // never ran as a success. The base does nothing.
    virtual void OnLaunchFailed() {}

    // Sets started, counts the launch and runs the body on a new thread. A previous thread of
    // this task is waited for first, so two bodies of one task never run at once.
    void Launch();

    bool IsStarted();
    bool IsFinished();
    // True while the task's thread exists and its body has not returned.
    bool IsThreadAlive();
    // Launches so far; read on the owner's thread.
    int32_t GetRunCount() const { return mRunCount; }

protected:
    // Guards the flags and the thread; derived tasks guard their own shared state with it too.
    QVMutex& GetTaskLock() { return mTaskLock; }
    // For derived tasks that rearm themselves (a new request); call under the task lock.
    void SetFinishedLocked(bool inFinished) { mFinished = inFinished; }
    // The finished flag, for derived tasks that already hold the task lock.
    bool IsFinishedLocked() const { return mFinished; }

private:
    void RunOnThread();

    QVOSThread mThread;
    QVMutex mTaskLock;
    bool mStarted = false;
    bool mFinished = false;
    int32_t mRunCount = 0;
};
