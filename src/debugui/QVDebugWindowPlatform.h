#pragma once

#include "debugui/QVDebugPlatform.h"

// The debug interface's platform on the game window (the window layer) and the engine's
// performance counter.
class QVDebugWindowPlatform : public QVDebugPlatform
{
public:
    void GetClientSize(int32_t& outWidth, int32_t& outHeight) override;
    void SetCursorPosition(int32_t inClientX, int32_t inClientY) override;
    void SetCursorShape(int32_t inShape) override;
    bool SetMouseCapture(bool inCapture) override;
    bool HasMouseCapture() override;
    void GetModifierKeys(bool& outControl, bool& outShift, bool& outAlt) override;
    bool GetClipboardText(std::string& outText) override;
    void SetClipboardText(const char* inText) override;
    int64_t GetTicks() override;
    int64_t GetTickFrequency() override;

private:
    bool mCursorHidden = false;
};
