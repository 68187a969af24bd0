#include "platform/os/QVOSQuitSignals.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// In a child process, as the game sets itself up: the handlers, then SDL's start (which must not
// take the signals over). The first SIGTERM and SIGINT only ask to end; the same signal again at
// once (as `timeout` sends it to the program and then to its process group) is the same request;
// a signal a second later while the request is pending ends the process the default way.
TEST(QVOSQuitSignals, TheFirstSignalAsksToEndASecondEndsTheProcess)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        if (child == 0)
        {
            close(pipeEnds[0]);
            QVOSInstallQuitSignals();
            SDL_Init(SDL_INIT_EVENTS);
            const char before = QVOSIsQuitRequested() ? 'y' : 'n';
            raise(signal);
            const char after = QVOSIsQuitRequested() ? 'y' : 'n';
            const char report[2] = {before, after};
            raise(signal);
            if (write(pipeEnds[1], report, sizeof(report)) != sizeof(report))
                _exit(3);
            usleep(1100000);
            raise(signal);
            _exit(0);
        }
        close(pipeEnds[1]);
        char report[2] = {'-', '-'};
        const ssize_t got = read(pipeEnds[0], report, sizeof(report));
        close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 2) << "the first signal, or its repeat at once, ended the process";
        EXPECT_EQ(report[0], 'n');
        EXPECT_EQ(report[1], 'y') << "the request was seen";
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

namespace
{
int sLastWordsPipe = -1;

void WriteLastWords()
{
    const char word = 'w';
    if (write(sLastWordsPipe, &word, 1) != 1)
        _exit(4);
}

// Waits at most inSeconds for the child to end; true with its status when it did.
bool WaitForChild(pid_t inChild, double inSeconds, int& outStatus)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(inSeconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (waitpid(inChild, &outStatus, WNOHANG) == inChild)
            return true;
        usleep(5000);
    }
    kill(inChild, SIGKILL);
    waitpid(inChild, &outStatus, 0);
    return false;
}
} // namespace

// A process whose main thread is held in native work (a loop no script hook reaches) still ends
// on SIGTERM: the watchdog finds the request not taken up after its time, says its last words and
// ends the process by the signal. Before, only a second signal a second later ended such a game
// (a generator held it for minutes). A request that the frame loop takes up in time is left to
// the orderly shut-down.
TEST(QVOSQuitSignals, AHeldMainThreadStillEndsOnTheSignal)
{
    for (const bool takenUp : {false, true})
    {
        SCOPED_TRACE(takenUp ? "taken up" : "held");
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        if (child == 0)
        {
            close(pipeEnds[0]);
            sLastWordsPipe = pipeEnds[1];
            QVOSInstallQuitSignals();
            QVOSStartQuitWatchdog(200000000, &WriteLastWords);
            const char ready = 'r';
            if (write(pipeEnds[1], &ready, 1) != 1)
                _exit(3);
            if (takenUp)
            {
                while (!QVOSIsQuitRequested())
                    usleep(1000);
                QVOSMarkQuitTakenUp();
                // The orderly shut-down may take longer than the watchdog's time.
                usleep(600000);
                _exit(0);
            }
            volatile uint64_t spin = 0;
            for (;;)
                spin = spin + 1;
        }
        close(pipeEnds[1]);
        char ready = '-';
        ASSERT_EQ(read(pipeEnds[0], &ready, 1), 1);
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_EQ(kill(child, SIGTERM), 0);
        int status = 0;
        ASSERT_TRUE(WaitForChild(child, 30.0, status)) << "the process did not end";
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        char word = '-';
        const ssize_t got = read(pipeEnds[0], &word, 1);
        close(pipeEnds[0]);
        if (takenUp)
        {
            ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(got, 0) << "no last words";
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_EQ(got, 1);
        EXPECT_EQ(word, 'w') << "the last words came first";
        RecordProperty("SecondsToEnd", std::to_string(seconds));
    }
}
