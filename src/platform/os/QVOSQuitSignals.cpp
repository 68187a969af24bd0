#include "platform/os/QVOSQuitSignals.h"

#include <SDL.h>

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int kQuitSignals[] = {SIGTERM, SIGINT};

// A signal this soon after the first one is the same request sent twice: `timeout` and process
// supervisors signal the program and then its whole process group.
constexpr int64_t kRepeatNanoseconds = 1000000000;

std::atomic<bool> sQuitRequested{false};
std::atomic<int64_t> sFirstRequestTime{0};
std::atomic<bool> sTakenUp{false};
// The watchdog's wake-up: posted by the handler (sem_post may run in a signal handler).
sem_t sWatchdogWake;
std::atomic<bool> sWatchdogReady{false};
std::atomic<int> sLastSignal{SIGTERM};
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
        sLastSignal.store(inSignal);
        if (sWatchdogReady.load())
            sem_post(&sWatchdogWake);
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

namespace
{
// How often the armed watchdog looks whether the request was taken up.
constexpr int64_t kWatchdogPollNanoseconds = 10000000;

void RunQuitWatchdog(int64_t inNanoseconds, void (*inLastWords)())
{
    for (;;)
    {
        while (sem_wait(&sWatchdogWake) != 0 && errno == EINTR)
        {
        }
        while (QVOSIsQuitRequested() && !sTakenUp.load())
        {
            if (QVOSIsQuitOverdue(inNanoseconds))
            {
                if (inLastWords)
                    inLastWords();
                const int quit = sLastSignal.load();
                signal(quit, SIG_DFL);
                kill(getpid(), quit);
                // Ending is on its way; this thread waits for it.
                for (;;)
                    pause();
            }
            const timespec step{0, kWatchdogPollNanoseconds};
            nanosleep(&step, nullptr);
        }
    }
}
} // namespace

void QVOSStartQuitWatchdog(int64_t inNanoseconds, void (*inLastWords)())
{
    if (sWatchdogReady.load())
        return;
    if (sem_init(&sWatchdogWake, 0, 0) != 0)
        return;
    std::thread(&RunQuitWatchdog, inNanoseconds, inLastWords).detach();
    sWatchdogReady.store(true);
}
