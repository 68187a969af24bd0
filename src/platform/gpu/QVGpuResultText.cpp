#include "platform/gpu/QVGpuTypes.h"

#include <cstdio>

const char* QVGetDXErrorText(QVResult inResult)
{
    struct Known
    {
        uint32_t code;
        const char* text;
    };
    static constexpr Known kKnown[] = {
        {0x00000000u, "The function completed successfully"},
        {0x00000001u, "Call successful, but returned FALSE"},
        {0x80004005u, "An undetermined error occurred"},
        {0x80004002u, "The requested COM interface is not available"},
        {0x80070057u, "An invalid parameter was passed to the returning function"},
        {0x8007000Eu, "Ran out of memory"},
        {0x80070002u, "The system cannot find the file specified."},
        {0x80070003u, "The system cannot find the path specified."},
        {0x80070005u, "Access is denied."},
        {0x80070070u, "There is not enough space on the disk."},
        {0x887A0002u, "When calling IDXGIObject::GetPrivateData, the GUID passed in is not recognized by the object previously passed to IDXGIObject::SetPrivateData, or when calling IDXGIFactory::EnumAdapters or IDXGIAdapter::EnumOutputs, the enumerated ordinal is out of range."},
        {0x887A0004u, "The requested functionality is not supported by the device or the driver."},
        {0x887A000Au, "The GPU was busy at the moment when the call was made, and the call was neither executed nor scheduled."},
    };
    const uint32_t code = static_cast<uint32_t>(inResult);
    for (const Known& known : kKnown)
    {
        if (known.code == code)
            return known.text;
    }
    // One buffer per thread: the text stays valid until the thread's next unknown code.
    thread_local char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "Unknown error 0x%08X", code);
    return buffer;
}
