/*
 * Writes crash text to disk and identifies the calling thread and process through Linux system
 * calls.
 */
#include "platform/crash/QVCrashFile.h"

#include "platform/os/QVOSFiles.h"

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
    int error = QVOSWriteAll(file, inText.data(), inText.size());
    // close can report a late write failure; it counts only if the write succeeded, so the first
    // error is kept.
    if (close(file) != 0 && error == 0)
        error = errno;
    return error;
}

void QVGetCurrentThreadIdentity(int64_t& outThreadId, std::string& outName)
{
    outThreadId = gettid();
    // PR_GET_NAME fills at most 16 bytes, terminator included.
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    outName = name;
}

int64_t QVGetCurrentProcessId()
{
    return getpid();
}
