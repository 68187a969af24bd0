#include "platform/gpu/QVGpuTypes.h"

#include "platform/os/QVOSResultText.h"

#include <cstdio>

const char* QVGetDXErrorText(QVResult inResult)
{
    const uint32_t code = static_cast<uint32_t>(inResult);
    if (const QVOSResultText* row = QVOSFindResultText(code))
        return row->mDescription;
    // One buffer per thread: the text stays valid until the thread's next unknown code.
    thread_local char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "Unknown error 0x%08X", code);
    return buffer;
}
