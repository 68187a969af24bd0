/*
 * Turns one table of section times into a horizontal stacked bar. GetWidth scales the table's
 * total to pixels, GetSegments divides that width among the sections, and Draw paints the segments
 * and reserves their space in the ImGui layout. Nothing is kept between calls.
 */
#include "debugui/QVTimingBar.h"

#include "debugui/QVProfileSections.h"

#include <imgui.h>

#include <algorithm>

namespace
{
// inValue from [inLow, inHigh] onto [inOutLow, inOutHigh], clamped to the target range.
float RemapClamped(float inValue, float inLow, float inHigh, float inOutLow, float inOutHigh)
{
    // A total of 0 makes the source range empty: returning here avoids a division by zero and
    // gives the segment no width.
    if (inHigh == inLow)
        return inOutLow;
    const float t = std::clamp((inValue - inLow) / (inHigh - inLow), 0.0f, 1.0f);
    return inOutLow + t * (inOutHigh - inOutLow);
}
} // namespace

float QVTimingBar::GetWidth(const QVTimingHistory::Table& inTable)
{
    const float total = inTable[QV_PROFILE_TOTAL];
    return std::clamp(total / kFullMilliseconds, 0.0f, 1.0f) * kFullWidth;
}

std::vector<QVTimingSegment> QVTimingBar::GetSegments(const QVTimingHistory::Table& inTable)
{
    std::vector<QVTimingSegment> segments;
    const float total = inTable[QV_PROFILE_TOTAL];
    const float width = GetWidth(inTable);
    float start = 0.0f;
    for (int32_t section = 0; section < QV_PROFILE_SECTION_COUNT; ++section)
    {
        const float time = inTable[static_cast<size_t>(section)];
        // Written as a negation so that a NaN time is skipped too.
        if (!(time > 0.0f))
            continue;
        QVTimingSegment segment;
        segment.mSection = section;
        segment.mStart = start;
        // With a total of 8 ms the bar is 250 px wide, and a 2 ms section gets 2 / 8 of it, 62.5
        // px.
        segment.mWidth = RemapClamped(time, 0.0f, total, 0.0f, width);
        start += segment.mWidth;
        segments.push_back(segment);
    }
    return segments;
}

void QVTimingBar::Draw(const QVTimingHistory::Table& inTable)
{
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    for (const QVTimingSegment& segment : GetSegments(inTable))
    {
        const ImVec2 from(origin.x + segment.mStart, origin.y);
        const ImVec2 to(from.x + segment.mWidth, origin.y + kHeight);
        drawList->AddRectFilled(from, to, QVProfileSectionColor(segment.mSection));
        if (ImGui::IsWindowHovered() && mouse.x >= from.x && mouse.x < to.x && mouse.y >= from.y && mouse.y < to.y)
            ImGui::SetTooltip("%s: %.1fms", QVProfileSectionName(segment.mSection),
                              static_cast<double>(inTable[static_cast<size_t>(segment.mSection)]));
    }
    // Draw list calls do not move the cursor, so this reserves the full width, however short the
    // bar is.
    ImGui::Dummy(ImVec2(kFullWidth, kHeight));
    ImGui::SameLine(kTotalColumn);
    ImGui::Text("%.1fms", static_cast<double>(inTable[QV_PROFILE_TOTAL]));
}
