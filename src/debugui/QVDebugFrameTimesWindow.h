#pragma once

#include "debugui/QVTimingHistory.h"

#include <array>
#include <cstdint>

// What the profiler window shows of one frame: the four contexts' last published tables (the
// generation context's with the number of its frame), the gameplay frame's time in seconds
// (scaled; 0 while paused) and the display's width.
struct QVFrameTimesInput
{
    QVTimingHistory::Table mGameplay{};
    QVTimingHistory::Table mRender{};
    QVTimingHistory::Table mGPU{};
    QVTimingHistory::Table mGeneration{};
    int32_t mGenerationFrame = 0;
    float mFrameSeconds = 0.0f;
    float mDisplayWidth = 0.0f;
};

// "Debug Frame Times": the frame-time plot of the last 400 frames with the latest and mean
// times, and per context (gameplay, render, GPU, generation) two stacked timing bars, the mean
// of its history and its worst frame. While the frame time is 0 (paused) nothing moves.
class QVDebugFrameTimesWindow
{
public:
    static constexpr int32_t kFrames = 400;
    static constexpr int32_t kGenerationFrames = 40;

    QVDebugFrameTimesWindow();

    // The histories moved by one frame (Update), then the window drawn (needs a frame of the
    // debug interface).
    void Show(const QVFrameTimesInput& inInput);
    void Update(const QVFrameTimesInput& inInput);

    const std::array<float, kFrames>& GetFrameTimes() const { return mFrameTimes; }
    float GetLatest() const { return mLatest; }
    float GetMean() const { return mMean; }
    const QVTimingHistory& GetGameplay() const { return mGameplay; }
    const QVTimingHistory& GetRender() const { return mRender; }
    const QVTimingHistory& GetGPU() const { return mGPU; }
    const QVTimingHistory& GetGeneration() const { return mGeneration; }

private:
    void Draw(const QVFrameTimesInput& inInput);

    std::array<float, kFrames> mFrameTimes{};
    float mLatest = 16.666f;
    float mMean = 16.666f;
    QVTimingHistory mGameplay{kFrames};
    QVTimingHistory mRender{kFrames};
    QVTimingHistory mGPU{kFrames};
    QVTimingHistory mGeneration{kGenerationFrames};
    // The generation frame pushed last (none yet).
    int32_t mLastGenerationFrame = -1;
    bool mPlaced = false;
};
