#pragma once

#include <cstdint>

class QVContext;

// The size of the game window's client area in pixels.
struct QVWindowSize
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

// The window size the options "ResolutionWidth" and "ResolutionHeight" of inOptions ask for.
// Both absent, or both 0, mean the default: the screen's size. Any other value that is not a
// positive number (0 beside a real size, a negative number, a text, a table) is reported and
// the default is used, so the window code is never handed a size it cannot make. Main thread.
QVWindowSize QVReadWindowSizeOptions(const QVContext& inOptions);
