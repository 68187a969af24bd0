#include "platform/os/QVOSIsolatedWorker.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
bool WriteAll(int inFile, const char* inData, size_t inBytes)
{
    while (inBytes > 0)
    {
        const ssize_t written = write(inFile, inData, inBytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        inData += written;
        inBytes -= static_cast<size_t>(written);
    }
    return true;
}

bool WriteMessage(int inFile, const std::string& inBytes)
{
    const uint64_t length = inBytes.size();
    return WriteAll(inFile, reinterpret_cast<const char*>(&length), sizeof(length)) &&
           WriteAll(inFile, inBytes.data(), inBytes.size());
}

// Reads exactly inBytes; false at the end of the pipe or a read error. With a deadline, false
// with outTimedOut once it passes.
bool ReadAll(int inFile, char* outData, size_t inBytes, const std::chrono::steady_clock::time_point* inDeadline,
             bool& outTimedOut)
{
    outTimedOut = false;
    while (inBytes > 0)
    {
        if (inDeadline)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  *inDeadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
            {
                outTimedOut = true;
                return false;
            }
            pollfd wait = {inFile, POLLIN, 0};
            const int ready = poll(&wait, 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                continue; // the deadline check above ends the wait
            if (ready < 0)
                return false;
        }
        const ssize_t got = read(inFile, outData, inBytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        outData += got;
        inBytes -= static_cast<size_t>(got);
    }
    return true;
}

bool ReadMessage(int inFile, std::string& outBytes, const std::chrono::steady_clock::time_point* inDeadline,
                 bool& outTimedOut)
{
    uint64_t length = 0;
    if (!ReadAll(inFile, reinterpret_cast<char*>(&length), sizeof(length), inDeadline, outTimedOut))
        return false;
    // A length no request or answer comes near is a damaged pipe, not an allocation to try.
    if (length > (uint64_t(1) << 31))
        return false;
    outBytes.resize(length);
    return ReadAll(inFile, outBytes.data(), length, inDeadline, outTimedOut);
}

// The child's loop: a request, the handler's answer, until the requests pipe closes. Nothing of
// the parent's runs after it (no exit handlers, no destructors of statics, no buffered output
// flushed twice).
[[noreturn]] void Serve(int inRequests, int inAnswers, const std::function<std::string(const std::string&)>& inHandler)
{
    // A fault in the child ends the child, quietly: the game's crash handler (and a sanitizer's or
    // a fuzzer's) would write its reports as if the game had crashed.
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP})
        signal(fault, SIG_DFL);
    std::string request;
    bool timedOut = false;
    while (ReadMessage(inRequests, request, nullptr, timedOut))
    {
        if (!WriteMessage(inAnswers, inHandler(request)))
            break;
    }
    _exit(0);
}
} // namespace

QVOSIsolatedWorker::QVOSIsolatedWorker(std::function<std::string(const std::string&)> inHandler)
    : mHandler(std::move(inHandler))
{
}

QVOSIsolatedWorker::~QVOSIsolatedWorker()
{
    std::lock_guard<std::mutex> lock(mLock);
    Stop(true, nullptr);
}

pid_t QVOSIsolatedWorker::GetChild() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mChild;
}

bool QVOSIsolatedWorker::Start(std::string& outFailure)
{
    int requests[2];
    int answers[2];
    if (pipe2(requests, O_CLOEXEC) != 0)
    {
        outFailure = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(answers, O_CLOEXEC) != 0)
    {
        outFailure = std::string("no pipe: ") + std::strerror(errno);
        close(requests[0]);
        close(requests[1]);
        return false;
    }
    const pid_t child = fork();
    if (child < 0)
    {
        outFailure = std::string("no child process: ") + std::strerror(errno);
        for (const int end : {requests[0], requests[1], answers[0], answers[1]})
            close(end);
        return false;
    }
    if (child == 0)
    {
        close(requests[1]);
        close(answers[0]);
        Serve(requests[0], answers[1], mHandler);
    }
    close(requests[0]);
    close(answers[1]);
    mChild = child;
    mRequests = requests[1];
    mAnswers = answers[0];
    return true;
}

void QVOSIsolatedWorker::Stop(bool inKill, std::string* outFailure)
{
    if (mChild == 0)
        return;
    close(mRequests);
    close(mAnswers);
    mRequests = mAnswers = -1;
    if (inKill)
        kill(mChild, SIGKILL);
    int status = 0;
    while (waitpid(mChild, &status, 0) < 0 && errno == EINTR)
    {
    }
    mChild = 0;
    if (!outFailure)
        return;
    if (WIFSIGNALED(status))
        *outFailure = "stopped by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    else if (WIFEXITED(status))
        *outFailure = "ended with exit code " + std::to_string(WEXITSTATUS(status));
    else
        *outFailure = "ended without an answer";
}

QVOSIsolatedWorker::Outcome QVOSIsolatedWorker::Call(const std::string& inRequest, int inTimeoutMs,
                                                     std::string& outAnswer, std::string& outFailure)
{
    std::lock_guard<std::mutex> lock(mLock);
    outAnswer.clear();
    outFailure.clear();
    if (mChild == 0 && !Start(outFailure))
        return QV_ISOLATED_NOT_STARTED;

    // A write into a pipe whose reader is gone raises SIGPIPE; a dead child shows as a failed
    // write instead.
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const bool sent = WriteMessage(mRequests, inRequest);
    // A SIGPIPE raised by the write stays pending on this thread; take it before unblocking.
    const timespec none = {0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &none) > 0)
    {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(inTimeoutMs);
    bool timedOut = false;
    if (sent && ReadMessage(mAnswers, outAnswer, &deadline, timedOut))
        return QV_ISOLATED_DONE;

    outAnswer.clear();
    Stop(timedOut, &outFailure);
    if (timedOut)
    {
        outFailure = "no answer within " + std::to_string(inTimeoutMs / 1000) + " s";
        return QV_ISOLATED_TIMED_OUT;
    }
    return QV_ISOLATED_CRASHED;
}
