/*
 * Scans the text line by line and returns a view into it, so outValue lasts only as long as the
 * text behind inText.
 */
#include "platform/os/QVOSProcField.h"

bool QVOSFindProcField(std::string_view inText, std::string_view inField, std::string_view& outValue)
{
    size_t at = 0;
    while (at < inText.size())
    {
        size_t end = inText.find('\n', at);
        if (end == std::string_view::npos)
            end = inText.size();
        const std::string_view line = inText.substr(at, end - at);
        // Requiring the colon right after the name keeps "Vm" from matching a "VmRSS:" line.
        if (line.size() > inField.size() && line.substr(0, inField.size()) == inField && line[inField.size()] == ':')
        {
            outValue = line.substr(inField.size() + 1);
            return true;
        }
        at = end + 1;
    }
    return false;
}
