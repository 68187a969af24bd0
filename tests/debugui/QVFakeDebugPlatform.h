/*
 * Stands in for the window system in tests: a test sets the public fields, the overrides hand them
 * out, and the interface's requests land in the same fields or in lists the test reads afterwards.
 */
#pragma once

#include "debugui/QVDebugPlatform.h"

#include <string>
#include <vector>

// A debug platform of fixed size whose clock the test moves, recording what the interface asks
// of the window (cursor shapes, positions, capture, clipboard).
class QVFakeDebugPlatform : public QVDebugPlatform
{
public:
    void GetClientSize(int32_t& outWidth, int32_t& outHeight) override
    {
        outWidth = mWidth;
        outHeight = mHeight;
    }
    void SetCursorPosition(int32_t inClientX, int32_t inClientY) override
    {
        mCursorMoves.push_back({inClientX, inClientY});
    }
    void SetCursorShape(int32_t inShape) override { mShapes.push_back(inShape); }
    bool SetMouseCapture(bool inCapture) override
    {
        // Logged even when the state stays the same, so a test can tell a repeated request from
        // none.
        mCaptureCalls.push_back(inCapture);
        mCaptured = inCapture;
        return true;
    }
    bool HasMouseCapture() override { return mCaptured; }
    void GetModifierKeys(bool& outControl, bool& outShift, bool& outAlt) override
    {
        outControl = mControl;
        outShift = mShift;
        outAlt = mAlt;
    }
    bool GetClipboardText(std::string& outText) override
    {
        outText = mClipboard;
        return true;
    }
    // A null text is stored as empty, since a std::string must not be assigned a null pointer.
    void SetClipboardText(const char* inText) override { mClipboard = inText ? inText : ""; }
    int64_t GetTicks() override { return mTicks; }
    int64_t GetTickFrequency() override { return mFrequency; }

    int32_t mWidth = 192;
    int32_t mHeight = 144;
    int64_t mTicks = 1000;
    // Ticks per second: advancing mTicks by 1000000 / 50 = 20000 makes a step of 0.02 s.
    int64_t mFrequency = 1000000;
    bool mControl = false;
    bool mShift = false;
    bool mAlt = false;
    // A test may set this directly to pose as a capture taken elsewhere; mCaptureCalls then gets
    // no entry.
    bool mCaptured = false;
    std::string mClipboard;
    std::vector<int32_t> mShapes;
    std::vector<std::pair<int32_t, int32_t>> mCursorMoves;
    std::vector<bool> mCaptureCalls;
};
