#include "platform/os/QVOSQuitSignals.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

namespace
{
constexpr int kQuitSignals[] = {SIGTERM, SIGINT};

// A signal this soon after the first one is the same request sent twice: `timeout` and process
// supervisors signal the program and then its whole process group.
constexpr int64_t kRepeatNanoseconds = 1000000000;

std::atomic<bool> sQuitRequested{false};
std::atomic<int64_t> sFirstRequestTime{0};
std::atomic<bool> sTakenUp{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");
static_assert(std::atomic<int64_t>::is_always_lock_free, "read in a signal handler");

// Monotonic nanoseconds; clock_gettime may run in a signal handler.
int64_t Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void OnQuitSignal(int inSignal)
{
    // exchange is lock-free, so it may run in a signal handler.
    if (!sQuitRequested.exchange(true))
    {
        sFirstRequestTime.store(Now());
        return;
    }
    if (Now() - sFirstRequestTime.load() < kRepeatNanoseconds)
        return;
    // Asked again later: the program did not get round to ending. End it the default way.
    signal(inSignal, SIG_DFL);
    raise(inSignal);
}
} // namespace

void QVOSInstallQuitSignals()
{
    // SDL would install handlers of its own at its start, turning the signals into a quit event
    // that only its event queue sees; ours reach every part of the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    for (const int quit : kQuitSignals)
    {
        struct sigaction action{};
        action.sa_handler = OnQuitSignal;
        // Interrupted reads and waits go on; the request is looked at between them.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(quit, &action, nullptr);
    }
}

bool QVOSIsQuitRequested()
{
    return sQuitRequested.load();
}

void QVOSRequestQuit()
{
    sFirstRequestTime.store(Now());
    sQuitRequested.store(true);
}

void QVOSClearQuitRequest()
{
    sQuitRequested.store(false);
    sTakenUp.store(false);
}

void QVOSMarkQuitTakenUp()
{
    sTakenUp.store(true);
}

bool QVOSIsQuitOverdue(int64_t inNanoseconds)
{
    return sQuitRequested.load() && !sTakenUp.load() && Now() - sFirstRequestTime.load() > inNanoseconds;
}
