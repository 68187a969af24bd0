#pragma once

#include <chrono>
#include <string>

// The keyboard of an X display as another program drives it (the XTest extension): the keys go
// to the window under the pointer, as a player's would.
class QVXKeyboard
{
public:
    explicit QVXKeyboard(const std::string& inDisplay);
    ~QVXKeyboard();
    QVXKeyboard(const QVXKeyboard&) = delete;
    QVXKeyboard& operator=(const QVXKeyboard&) = delete;

    // Whether the display is open and has the XTest extension.
    bool IsReady() const { return mReady; }
    // Puts the pointer at the screen's point (x right, y down), where the keys then go.
    void MovePointer(int inX, int inY);
    // A key by its X key name ("w", "f", "Print"), pressed or released; false when the display
    // has no such key.
    bool SetKey(const char* inKeyName, bool inDown);
    // A key pressed, held for the time, and released.
    bool Tap(const char* inKeyName, std::chrono::milliseconds inHold);

private:
    void* mpDisplay = nullptr;
    bool mReady = false;
};
