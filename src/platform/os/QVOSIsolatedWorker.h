#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>

// Runs requests through a handler in a child process forked from this one, so that a library
// which crashes or hangs on bad input (the system's shader parser on a mod's source) cannot take
// the game down with it. The child is made at the first request and serves every later one (a
// copy of the process costs far more than a request); after a crash or a hang it is gone, and
// the next request makes a new one.
//
// The child is a copy of the process as it was when it was made, with one thread: the handler
// must work from the request alone, must not log and must not use other threads or locks that
// other threads hold. Callers that share a library with other threads keep its lock over Call.
// Any thread; requests are served one at a time.
class QVOSIsolatedWorker
{
public:
    enum Outcome
    {
        QV_ISOLATED_DONE,        // outAnswer holds the handler's answer
        QV_ISOLATED_CRASHED,     // the child ended (a signal, an exit) before answering
        QV_ISOLATED_TIMED_OUT,   // no answer within the time; the child was killed
        QV_ISOLATED_NOT_STARTED, // no pipe or no child process
    };

    explicit QVOSIsolatedWorker(std::function<std::string(const std::string&)> inHandler);
    // Ends the child (it also ends by itself when this process goes: its request pipe closes).
    ~QVOSIsolatedWorker();
    QVOSIsolatedWorker(const QVOSIsolatedWorker&) = delete;
    QVOSIsolatedWorker& operator=(const QVOSIsolatedWorker&) = delete;

    // At most inTimeoutMs milliseconds for the answer. outFailure describes every outcome but
    // DONE ("stopped by signal 11 (Segmentation fault)", "no answer within 120 s", ...).
    Outcome Call(const std::string& inRequest, int inTimeoutMs, std::string& outAnswer, std::string& outFailure);

    // The child's process id, 0 while there is none.
    pid_t GetChild() const;

private:
    bool Start(std::string& outFailure);
    // Kills the child when inKill, then collects it; outFailure says how it ended.
    void Stop(bool inKill, std::string* outFailure);

    std::function<std::string(const std::string&)> mHandler;
    mutable std::mutex mLock;
    pid_t mChild = 0;
    int mRequests = -1; // our end of the requests pipe
    int mAnswers = -1;  // our end of the answers pipe
};
