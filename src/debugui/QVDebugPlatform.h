#pragma once

#include <cstdint>
#include <string>

// What the debug interface needs of the window and the machine, so that its input handling and
// its frame run the same with the real window and in tests: the client size, the cursor (moved,
// shaped, captured), the modifier keys, the clipboard and a monotonic clock. Main thread.
class QVDebugPlatform
{
public:
    // The cursor shapes the interface asks for; kHidden hides the cursor.
    static constexpr int32_t kHidden = -1;

    virtual ~QVDebugPlatform() = default;

    virtual void GetClientSize(int32_t& outWidth, int32_t& outHeight) = 0;
    // Puts the system cursor on the point of the window's client area.
    virtual void SetCursorPosition(int32_t inClientX, int32_t inClientY) = 0;
    // QVOSCursorShape as a number, or kHidden.
    virtual void SetCursorShape(int32_t inShape) = 0;
    virtual bool SetMouseCapture(bool inCapture) = 0;
    virtual bool HasMouseCapture() = 0;
    virtual void GetModifierKeys(bool& outControl, bool& outShift, bool& outAlt) = 0;
    virtual bool GetClipboardText(std::string& outText) = 0;
    virtual void SetClipboardText(const char* inText) = 0;
    // Ticks of a monotonic counter and their frequency per second (0 when there is no counter).
    virtual int64_t GetTicks() = 0;
    virtual int64_t GetTickFrequency() = 0;
};
