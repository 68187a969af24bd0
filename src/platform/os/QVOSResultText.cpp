/*
 * Looks up the two texts of a result code in a constant table built into the program. The rows and
 * their strings have static lifetime, so a returned pointer stays valid for the whole run and must
 * not be freed. Nothing is written after start, which is why lookups need no lock. Some rows hold
 * the same sentence in both columns, so a caller that prints both texts can show it twice.
 */
#include "platform/os/QVOSResultText.h"

namespace
{
// One row per code a layer returns or passes on; a new code in a layer needs its row here.
constexpr QVOSResultText kTexts[] = {
    {0x00000000u, "The operation completed successfully.", "The function completed successfully"},
    {0x00000001u, "The operation completed successfully, with a false answer.", "Call successful, but returned FALSE"},
    {0x80004001u, "Not implemented", "The function called is not implemented"},
    {0x80004002u, "No such interface supported", "The requested COM interface is not available"},
    {0x80004003u, "Invalid pointer", "An invalid pointer was passed to the returning function"},
    {0x80004004u, "Operation aborted", "The operation was aborted"},
    {0x80004005u, "Unspecified error", "An undetermined error occurred"},
    {0x8000FFFFu, "Catastrophic failure", "An unexpected failure occurred"},
    {0x80070002u, "The system cannot find the file specified.", "The system cannot find the file specified."},
    {0x80070003u, "The system cannot find the path specified.", "The system cannot find the path specified."},
    {0x80070005u, "Access is denied.", "Access is denied."},
    {0x80070006u, "The handle is invalid.", "The handle is invalid."},
    {0x8007000Eu, "Not enough memory resources are available to complete this operation.", "Ran out of memory"},
    {0x80070057u, "The parameter is incorrect.", "An invalid parameter was passed to the returning function"},
    {0x80070070u, "There is not enough space on the disk.", "There is not enough space on the disk."},
    {0x887A0001u,
     "The application made a call that is invalid. Either the parameters of the call or the state of some object "
     "was incorrect.",
     "The application made a call that is invalid. Either the parameters of the call or the state of some object "
     "was incorrect."},
    {0x887A0002u, "The object was not found.",
     "When calling IDXGIObject::GetPrivateData, the GUID passed in is not recognized by the object previously "
     "passed to IDXGIObject::SetPrivateData, or when calling IDXGIFactory::EnumAdapters or "
     "IDXGIAdapter::EnumOutputs, the enumerated ordinal is out of range."},
    {0x887A0004u, "The requested functionality is not supported by the device or the driver.",
     "The requested functionality is not supported by the device or the driver."},
    {0x887A0005u,
     "The GPU device instance has been suspended. Use GetDeviceRemovedReason to determine the appropriate action.",
     "The GPU device instance has been suspended. Use GetDeviceRemovedReason to determine the appropriate action."},
    {0x887A0006u,
     "The GPU will not respond to more commands, most likely because of an invalid command passed by the calling "
     "application.",
     "The GPU will not respond to more commands, most likely because of an invalid command passed by the calling "
     "application."},
    {0x887A000Au, "The GPU was busy at the moment when the call was made, and the call was neither executed nor scheduled.",
     "The GPU was busy at the moment when the call was made, and the call was neither executed nor scheduled."},
};
} // namespace

// Searches from the top and stops at the first match, so the order of the rows does not matter as
// long as a code appears once; with a repeated code the later row would never be found.
const QVOSResultText* QVOSFindResultText(uint32_t inCode)
{
    // The row must be taken by reference: its address is handed out, and the address of a copy
    // would dangle after the return.
    for (const QVOSResultText& row : kTexts)
    {
        // The whole 32-bit value is compared. A code held as a signed number matches by its bit
        // pattern: -2147467259 converts to 0x80004005, "Unspecified error".
        if (row.mCode == inCode)
            return &row;
    }
    // An unlisted code such as 0x80070001 ends here, so callers must test the pointer before
    // reading a text.
    return nullptr;
}
