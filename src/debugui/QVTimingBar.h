#pragma once

#include "debugui/QVTimingHistory.h"

#include <cstdint>
#include <vector>

// One stacked bar of a profile table: its width is min(total / 16 ms, 1) x 500 px, and each
// section with a time above 0 takes its share of the total, in index order, after the last.
struct QVTimingSegment
{
    int32_t mSection = 0;
    float mStart = 0.0f;
    float mWidth = 0.0f;
};

class QVTimingBar
{
public:
    static constexpr float kFullWidth = 500.0f;
    static constexpr float kFullMilliseconds = 16.0f;
    static constexpr float kHeight = 10.0f;
    static constexpr float kTotalColumn = 575.0f;

    static float GetWidth(const QVTimingHistory::Table& inTable);
    static std::vector<QVTimingSegment> GetSegments(const QVTimingHistory::Table& inTable);
    // Draws the bar at the cursor of the current window, a tooltip "<section>: <ms>ms" over the
    // segment under the mouse, and the total at x = 575 on the same line.
    static void Draw(const QVTimingHistory::Table& inTable);
};
