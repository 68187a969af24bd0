#include "platform/os/QVOSDebugger.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr std::string_view kTracerField = "TracerPid:";
}

int QVOSParseTracerPid(std::string_view inStatusText)
{
    size_t at = 0;
    while (at < inStatusText.size())
    {
        size_t end = inStatusText.find('\n', at);
        if (end == std::string_view::npos)
            end = inStatusText.size();
        const std::string_view line = inStatusText.substr(at, end - at);
        if (line.substr(0, kTracerField.size()) == kTracerField)
        {
            int value = 0;
            for (char c : line.substr(kTracerField.size()))
            {
                if (c >= '0' && c <= '9')
                    value = value * 10 + (c - '0');
                else if (c != ' ' && c != '\t')
                    break;
            }
            return value;
        }
        at = end + 1;
    }
    return 0;
}

bool QVOSIsDebuggerPresent()
{
    // Plain reads into a stack buffer: this is also asked on the crash path.
    const int file = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char buffer[4096];
    size_t length = 0;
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
