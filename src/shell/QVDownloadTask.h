#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/context/QVThreadTask.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// One download of a URL into a file, run on the task's own thread while its owner (the gameplay
// context's download list) polls it once a frame.
//
// The body (Start) runs the blocking download of the net layer. Every real progress report
// restores the idle clock and, when its state differs from the previous one, appends a progress
// step. The owner advances the idle clock with AddTime; when it reaches the time-out the task is
// marked failed, and the transfer is abandoned within a second whether or not another progress
// report arrives (the net layer polls the failed flag on its own clock). The steps are logged
// as "Downloading: " lines by LogNewDownloads.
//
// Threads: Start and OnProgress run on the task's thread; SetRequest, AddTime, LogNewDownloads
// and the getters on the owner's thread. All state here is guarded by the task lock.
class QVDownloadTask : public QVThreadTask
{
public:
    // Seconds without progress after which a download is abandoned.
    static constexpr float QV_DEFAULT_TIME_OUT = 10.0f;
    // Bytes a download may have at most unless SetSizeLimit says otherwise (1 GiB).
    static constexpr uint64_t QV_DEFAULT_SIZE_LIMIT = 0x40000000u;
    // Seconds of silence after which the net layer ends a transfer by itself. A back-stop for a
    // task that nobody polls any more; a polled task times out long before.
    static constexpr int32_t QV_STALL_SAFETY_SECONDS = 60;

    // Progress states, numbered as the Windows download service numbers its binding states; 0
    // marks the steps the task adds itself (the start and the failures).
    static constexpr uint32_t QV_STATUS_TASK = 0;
    static constexpr uint32_t QV_STATUS_FINDING_RESOURCE = 1;
    static constexpr uint32_t QV_STATUS_CONNECTING = 2;
    static constexpr uint32_t QV_STATUS_BEGIN_DOWNLOAD = 4;
    static constexpr uint32_t QV_STATUS_DOWNLOADING = 5;
    static constexpr uint32_t QV_STATUS_END_DOWNLOAD = 6;
    static constexpr uint32_t QV_STATUS_SENDING_REQUEST = 11;
    static constexpr uint32_t QV_STATUS_MIME_TYPE = 13;
    static constexpr uint32_t QV_STATUS_CACHE_FILE = 14;
    static constexpr uint32_t QV_STATUS_DETECTING_PROXY = 32;

    // One distinct state the download went through.
    struct ProgressStep
    {
        uint32_t mStatus = QV_STATUS_TASK;
        QVString mText;
        bool mLogged = false;
    };

    QVDownloadTask() = default;

    // Stores the URL and the destination (a logical path; the file is written beside it and
    // renamed into place only when the whole download succeeded), and rearms the task: the
    // finished and failed flags, the idle clock and the byte counts start afresh.
    void SetRequest(const QVString& inURL, const QVString& inDestination);
    // Caps the size of the body; a longer one fails the download.
    void SetSizeLimit(uint64_t inBytes);

    // The task body: downloads the request and records how it ended.
    void Start() override;
    // The thread could not start: the download has failed.
    void OnLaunchFailed() override;

    // Advances the idle clock by the owner's frame time. Answers true once, when the clock
    // reaches the time-out: the task is then failed and its transfer is being abandoned.
    // Nothing happens once the task has finished or failed.
    bool AddTime(float inSeconds);
    // Logs "Downloading: " + the text of every step not logged yet, in order.
    void LogNewDownloads();

    bool HasFailed();
    QVString GetURL();
    QVString GetDestination();
    // Bytes received and expected (0 while unknown), from the last progress report.
    uint32_t GetBytes();
    uint32_t GetTotalBytes();
    // A copy of the steps so far.
    QVArray<ProgressStep> GetProgressSteps();

    // A progress report of the running transfer (task thread): the counts, the state and its
    // text (may be empty). Answers false when the transfer must stop (the task has failed).
    bool OnProgress(uint32_t inBytes, uint32_t inTotalBytes, uint32_t inStatus, const QVString& inStatusText);

    // The text of a progress state: "Connecting", "Downloading", ... or "UNRECOGNIZED STATE".
    static const char* GetStatusText(uint32_t inStatus);

private:
    // Polled by the net layer at least once a second, with or without progress.
    bool ShouldAbort();
    // Appends a step; call under the task lock.
    void AddStepLocked(uint32_t inStatus, const QVString& inText);

    float mIdleTime = 0.0f;
    float mTimeOut = QV_DEFAULT_TIME_OUT;
    QVString mURL;
    QVString mDestination;
    bool mFailed = false;
    uint32_t mBytes = 0;
    uint32_t mTotalBytes = 0;
    uint64_t mSizeLimit = QV_DEFAULT_SIZE_LIMIT;
    QVArray<ProgressStep> mProgressSteps;
};
