/*
 * Turns UTF-16 event names into UTF-8 debug groups and counts the open ones, so that each pop has
 * its push.
 */
#include "platform/gpu/QVGpuAnnotation.h"

#include "platform/gpu/QVGpuGL.h"

#include <string>

int32_t QVGpuAnnotation::BeginEvent(const char16_t* inName)
{
    // Debug group names are UTF-8.
    std::string name;
    for (const char16_t* unit = inName; unit && *unit; ++unit)
    {
        const char32_t c = *unit;
        if (c < 0x80)
        {
            name += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            name += static_cast<char>(0xC0 | (c >> 6));
            name += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            name += static_cast<char>(0xE0 | (c >> 12));
            name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            name += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, name.c_str());
    return ++mDepth;
}

int32_t QVGpuAnnotation::EndEvent()
{
    // An end without a begin must not pop a group that was opened elsewhere. Closing the outermost
    // event returns 0.
    if (mDepth == 0)
        return -1;
    glPopDebugGroup();
    return --mDepth;
}
