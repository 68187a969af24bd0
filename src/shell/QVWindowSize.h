#pragma once

#include <cstdint>

class QVContext;

// The size of the game window's client area in pixels.
struct QVWindowSize
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

// A window's top-left corner on the screen, in pixels.
struct QVWindowPosition
{
    int32_t mX = 0;
    int32_t mY = 0;
};

// Where a window with a client area of inSize goes on a screen of inScreen: at (150, 75) when it
// fits there; otherwise moved left and up as far as it must to end on the screen, never past the
// screen's top-left corner (a window larger than the screen starts there).
QVWindowPosition QVPlaceWindow(const QVWindowSize& inSize, const QVWindowSize& inScreen);

// The window size the options "ResolutionWidth" and "ResolutionHeight" of inOptions ask for.
// Both absent, or both 0, mean the default: the screen's size. Any other value that is not a
// positive number (0 beside a real size, a negative number, a text, a table) is reported and
// the default is used, so the window code is never handed a size it cannot make. Main thread.
QVWindowSize QVReadWindowSizeOptions(const QVContext& inOptions);

// Posts the window options of inFrom ("Fullscreen", "BorderlessWindow", "ResolutionWidth",
// "ResolutionHeight") that are set to a plain value to ioTarget as option updates, the way a
// script's option change reaches the other contexts: their own option tables do not hold them,
// and they size their views and render targets by them. Thread of inFrom.
void QVPostWindowOptions(const QVContext& inFrom, QVContext& ioTarget);
