/*
 * Passes each call straight to ImGui, handing over the caller's value by address so that an edit
 * lands in it directly.
 */
#include "debugui/QVDebugWidgets.h"

#include <imgui.h>

bool QVDebugWidgets::DragFloat(const char* inLabel, float& ioValue, float inSpeed, float inMin, float inMax,
                               const char* inFormat)
{
    return ImGui::DragFloat(inLabel, &ioValue, inSpeed, inMin, inMax, inFormat);
}

bool QVDebugWidgets::InputFloat(const char* inLabel, float& ioValue, const char* inFormat)
{
    // The zeros are the normal and fast steps; a step of 0 drops the buttons. The flag admits
    // input such as 1e-3.
    return ImGui::InputFloat(inLabel, &ioValue, 0.0f, 0.0f, inFormat, ImGuiInputTextFlags_CharsScientific);
}

bool QVDebugWidgets::Checkbox(const char* inLabel, bool& ioValue)
{
    return ImGui::Checkbox(inLabel, &ioValue);
}

void QVDebugWidgets::Separator()
{
    ImGui::Separator();
}
