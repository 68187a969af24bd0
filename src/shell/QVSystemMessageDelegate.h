#pragma once

#include <cstdint>

// What the window procedure and the message pump ask of the game object while it pumps: the
// debug interface's first look at every window message, and the screenshot key.
class QVSystemMessageDelegate
{
public:
    virtual ~QVSystemMessageDelegate() = default;

    // Offered every window message first while a pump runs; nonzero means the message was
    // consumed (the debug interface took it) and the window procedure does nothing more.
    virtual int HandleWindowMessage(void* inWindow, uint32_t inMessage, uint64_t inFirst, int64_t inSecond) = 0;
    // The Print Screen key was released.
    virtual void RequestScreenshot() = 0;
};
