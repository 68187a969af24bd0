/*
 * Finds an attached tracer by reading the process's own status text, and raises the trap only when
 * one is there.
 */
#include "platform/os/QVOSDebugger.h"

#include "platform/os/QVOSProcField.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

int QVOSParseTracerPid(std::string_view inStatusText)
{
    std::string_view value;
    if (!QVOSFindProcField(inStatusText, "TracerPid", value))
        return 0;
    int pid = 0;
    // Blanks before the digits are skipped and any other character ends the number: "\t412" gives
    // 412, text without digits 0.
    for (char c : value)
    {
        if (c >= '0' && c <= '9')
            pid = pid * 10 + (c - '0');
        else if (c != ' ' && c != '\t')
            break;
    }
    return pid;
}

bool QVOSIsDebuggerPresent()
{
    // Plain reads into a stack buffer: this is also asked on the crash path.
    const int file = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char buffer[4096];
    size_t length = 0;
    // A read may return less than asked, so it repeats until the end of the file or a full buffer.
    while (length < sizeof(buffer))
    {
        const ssize_t got = read(file, buffer + length, sizeof(buffer) - length);
        if (got <= 0)
            break;
        length += static_cast<size_t>(got);
    }
    close(file);
    return QVOSParseTracerPid(std::string_view(buffer, length)) != 0;
}

void QVOSBreakIntoDebugger()
{
    if (QVOSIsDebuggerPresent())
        std::raise(SIGTRAP);
}
