#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/text/QVString.h"
#include "shell/QVDownloadTask.h"

#include <cstdint>

class QVScriptVar;

// The pending downloads of a context, run one at a time in the order they were asked for. The
// owning context polls the list once a frame on its own thread: the first download is launched,
// then fed the frame's time until it has ended, then reported to the scripts through the
// global "OnDownloadComplete"(URL, destination, succeeded), its steps are logged, and it is
// dropped; the next one starts at the next poll. Because a download times out on its own clock
// even when the transfer goes silent, one stalled download never holds back those behind it:
// a download that timed out is reported and leaves the queue at once, and waits in a list of
// its own until its thread has let go of the abandoned transfer.
class QVDownloadQueue
{
public:
    QVDownloadQueue() = default;
    QVDownloadQueue(const QVDownloadQueue&) = delete;
    QVDownloadQueue& operator=(const QVDownloadQueue&) = delete;

    // Appends a download of inURL into inDestination (a logical path); it is launched by a later
    // Update. Returns the task.
    QVSmartReference<QVDownloadTask> Add(const QVString& inURL, const QVString& inDestination);

    // One poll, with the seconds the frame took; inGlobals is the globals table of the context's
    // scripts (a missing "OnDownloadComplete" is skipped).
    void Update(float inSeconds, const QVScriptVar& inGlobals);

    // The first download's progress: 0 when there is none or it has not been launched, 1 when it
    // has finished, otherwise received / expected bytes while the size is known, else 0.
    float GetProgress();
    // Downloads waiting or running.
    int32_t GetCount() const { return mPending.GetCount(); }
    // Failed downloads whose threads are still abandoning their transfers.
    int32_t GetFinishingCount() const { return mFinishing.GetCount(); }

private:
    // Drops the finishing downloads whose threads have ended.
    void PruneFinished();

    QVArray<QVSmartReference<QVDownloadTask>> mPending;
    QVArray<QVSmartReference<QVDownloadTask>> mFinishing;
};
