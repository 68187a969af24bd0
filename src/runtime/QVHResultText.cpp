#include "runtime/QVErrorReporter.h"

#include <cstdio>

// The graphics layer returns COM-style result codes; reports show their text as the Windows
// build did. The system's message table does not exist here, so the codes the engine meets have
// their texts in this table.
QVString QVGetHResultText(int32_t inResult)
{
    struct Known
    {
        uint32_t code;
        const char* text;
    };
    static constexpr Known kKnown[] = {
        {0x00000000u, "The operation completed successfully."},
        {0x80004001u, "Not implemented"},
        {0x80004002u, "No such interface supported"},
        {0x80004003u, "Invalid pointer"},
        {0x80004004u, "Operation aborted"},
        {0x80004005u, "Unspecified error"},
        {0x8000FFFFu, "Catastrophic failure"},
        {0x80070005u, "Access is denied."},
        {0x80070006u, "The handle is invalid."},
        {0x8007000Eu, "Not enough memory resources are available to complete this operation."},
        {0x80070057u, "The parameter is incorrect."},
        {0x887A0001u, "The application made a call that is invalid. Either the parameters of the call or the state of some object was incorrect."},
        {0x887A0005u, "The GPU device instance has been suspended. Use GetDeviceRemovedReason to determine the appropriate action."},
        {0x887A0006u, "The GPU will not respond to more commands, most likely because of an invalid command passed by the calling application."},
    };
    const uint32_t code = static_cast<uint32_t>(inResult);
    for (const Known& known : kKnown)
    {
        if (known.code == code)
            return QVString(known.text);
    }
    char buffer[64];
    // Interface errors (severity error, facility 4) from 0x201 on carry a dispatch error number.
    const uint32_t part = code & 0xFFFFu;
    if ((code & 0xFFFF0000u) == 0x80040000u && part >= 0x201u)
        std::snprintf(buffer, sizeof(buffer), "IDispatch error #%d", static_cast<int>(part - 0x200u));
    else
        std::snprintf(buffer, sizeof(buffer), "Unknown error 0x%0lX", static_cast<unsigned long>(code));
    return QVString(buffer);
}
