#include "platform/os/QVOSQuitSignals.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace
{
constexpr int kQuitSignals[] = {SIGTERM, SIGINT};

std::atomic<bool> sQuitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

void OnQuitSignal(int inSignal)
{
    // exchange is lock-free, so it may run in a signal handler.
    if (!sQuitRequested.exchange(true))
        return;
    // Asked twice: the program did not get round to ending. End it the default way.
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
    sQuitRequested.store(true);
}

void QVOSClearQuitRequest()
{
    sQuitRequested.store(false);
}
