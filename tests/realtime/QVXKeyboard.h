#pragma once

#include <chrono>
#include <string>

// The keyboard of an X display as another program drives it (the XTest extension): the keys go
// to the window that has the keyboard focus, as a player's would.
class QVXKeyboard
{
public:
    explicit QVXKeyboard(const std::string& inDisplay);
    ~QVXKeyboard();
    QVXKeyboard(const QVXKeyboard&) = delete;
    QVXKeyboard& operator=(const QVXKeyboard&) = delete;

    // Whether the display is open and has the XTest extension.
    bool IsReady() const { return mReady; }
    // Puts the pointer at the screen's point (x right, y down).
    void MovePointer(int inX, int inY);
    // Gives the keyboard to the window of the title, as a window manager does with a window that
    // opens (a bare X server has none); false when no such window is there.
    bool FocusWindow(const char* inTitle);
    // A key by its X key name ("w", "f", "Print"), pressed or released; false when the display
    // has no such key.
    bool SetKey(const char* inKeyName, bool inDown);
    // A key pressed, held for the time, and released.
    bool Tap(const char* inKeyName, std::chrono::milliseconds inHold);

private:
    void* mpDisplay = nullptr;
    bool mReady = false;
};
