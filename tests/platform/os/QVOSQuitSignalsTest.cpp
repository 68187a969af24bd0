#include "platform/os/QVOSQuitSignals.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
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
