/*
 * Paints a grid cell by cell through the window's draw list, asking a callback for each colour,
 * and lays an invisible ImGui item over each cell to detect the pointer.
 */
#include "editor/QVEditorGridDisplay.h"

#include <imgui.h>

#include <algorithm>

void QVEditorGridDisplay::Draw(int32_t inColumns, int32_t inRows, float inWidth, float inHeight,
                               const std::function<void(int32_t, int32_t, float*)>& inColor)
{
    // Also keeps the divisions below from dividing by zero; the cursor stays where it was.
    if (inColumns <= 0 || inRows <= 0)
        return;
    const float cellWidth = inWidth / static_cast<float>(inColumns);
    const float cellHeight = inHeight / static_cast<float>(inRows);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (int32_t r = 0; r < inRows; ++r)
    {
        for (int32_t c = 0; c < inColumns; ++c)
        {
            // Screen y grows downwards, so the row is flipped: with 4 x 2 cells in 200 x 100, cell
            // (1, 0) starts at x 50, y 50.
            const ImVec2 min(origin.x + static_cast<float>(c) * cellWidth,
                             origin.y + static_cast<float>(inRows - 1 - r) * cellHeight);
            const ImVec2 max(min.x + cellWidth, min.y + cellHeight);
            // A cell stays white if the callback writes nothing.
            float rgb[3] = {1.0f, 1.0f, 1.0f};
            inColor(c, r, rgb);
            draw->AddRectFilled(min, max, ImGui::GetColorU32(ImVec4(rgb[0], rgb[1], rgb[2], 1.0f)));
            draw->AddRect(min, max, IM_COL32(0, 0, 0, 255));
            ImGui::SetCursorScreenPos(min);
            ImGui::PushID(r * inColumns + c);
            // The item under the pointer for the tooltip (an item needs a size of at least 1).
            ImGui::InvisibleButton("##Cell", ImVec2(std::max(cellWidth, 1.0f), std::max(cellHeight, 1.0f)));
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip("%d : %d", c, r);
            ImGui::PopID();
        }
    }
    // The cell items moved the cursor, so it is set to the left edge below the grid for whatever
    // is drawn next.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + inHeight));
}
