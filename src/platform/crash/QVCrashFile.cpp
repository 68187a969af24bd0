#include "platform/crash/QVCrashFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

int QVWriteCrashFile(const std::string& inPath, const std::string& inText, bool& outCreateFailed)
{
    outCreateFailed = false;
    const int file = open(inPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
    {
        outCreateFailed = true;
        return errno;
    }
    size_t written = 0;
    int error = 0;
    while (written < inText.size())
    {
        const ssize_t done = write(file, inText.data() + written, inText.size() - written);
        if (done < 0)
        {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        written += static_cast<size_t>(done);
    }
    if (close(file) != 0 && error == 0)
        error = errno;
    return error;
}

void QVGetCurrentThreadIdentity(int64_t& outThreadId, std::string& outName)
{
    outThreadId = gettid();
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    outName = name;
}

int64_t QVGetCurrentProcessId()
{
    return getpid();
}
