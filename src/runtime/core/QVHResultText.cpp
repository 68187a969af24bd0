#include "runtime/core/QVErrorReporter.h"

#include "platform/os/QVOSResultText.h"

#include <cstdio>

// The graphics layer returns COM-style result codes; reports show their text as the Windows
// build did. The system's message table does not exist here: the codes our layers return have
// their texts in the layers' one table.
QVString QVGetHResultText(int32_t inResult)
{
    const uint32_t code = static_cast<uint32_t>(inResult);
    if (const QVOSResultText* row = QVOSFindResultText(code))
        return QVString(row->mSystemText);
    char buffer[64];
    // Interface errors (severity error, facility 4) from 0x201 on carry a dispatch error number.
    const uint32_t part = code & 0xFFFFu;
    if ((code & 0xFFFF0000u) == 0x80040000u && part >= 0x201u)
        std::snprintf(buffer, sizeof(buffer), "IDispatch error #%d", static_cast<int>(part - 0x200u));
    else
        std::snprintf(buffer, sizeof(buffer), "Unknown error 0x%0lX", static_cast<unsigned long>(code));
    return QVString(buffer);
}
