#include "platform/os/QVOSError.h"

#include <cstring>

std::string QVOSGetErrorText(int inCode)
{
    char buffer[256];
    // The GNU form: returns either buffer or a static text.
    const char* text = strerror_r(inCode, buffer, sizeof(buffer));
    return text ? std::string(text) : std::string();
}
