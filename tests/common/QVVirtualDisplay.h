#pragma once

// A virtual X display of the test's own (Xvfb on a free display number, 1280 x 720, 24 bits),
// ended with the object, for tests that run the real game in a window.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class QVVirtualDisplay
{
public:
    // Whether Xvfb can be started at all.
    static bool IsInstalled() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

    QVVirtualDisplay()
    {
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        mServer = fork();
        if (mServer == 0)
        {
            close(numberPipe[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            const std::string fd = std::to_string(numberPipe[1]);
            // -displayfd: the server picks a free display number and writes it once it accepts
            // clients, so tests running at the same time never meet on one display.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(numberPipe[1]);
        std::string number;
        char c = 0;
        while (read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(numberPipe[0]);
        if (!number.empty())
            mName = ":" + number;
    }
    ~QVVirtualDisplay()
    {
        if (mServer > 0)
        {
            kill(mServer, SIGTERM);
            waitpid(mServer, nullptr, 0);
        }
    }
    QVVirtualDisplay(const QVVirtualDisplay&) = delete;
    QVVirtualDisplay& operator=(const QVVirtualDisplay&) = delete;

    // ":<number>", or empty when the server did not start.
    const std::string& GetName() const { return mName; }

private:
    pid_t mServer = -1;
    std::string mName;
};
