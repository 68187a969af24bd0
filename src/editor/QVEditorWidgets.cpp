/*
 * Draws ImGui input fields bound to the caller's own variables and returns whether ImGui changed
 * them, with a callback that resizes the string behind the text field.
 */
#include "editor/QVEditorWidgets.h"

#include <imgui.h>

namespace
{
// Grows the string when the text outgrows its buffer, so no text is ever cut.
int ResizeString(ImGuiInputTextCallbackData* ioData)
{
    if (ioData->EventFlag == ImGuiInputTextFlags_CallbackResize)
    {
        auto* text = static_cast<std::string*>(ioData->UserData);
        // BufTextLen leaves out the terminator, as the string's size does. Resizing may move the
        // characters, so Buf must follow or ImGui would go on using the old storage.
        text->resize(static_cast<size_t>(ioData->BufTextLen));
        ioData->Buf = text->data();
    }
    return 0;
}
} // namespace

bool QVEditorWidgets::InputFloat(const char* inLabel, float& ioValue)
{
    return ImGui::InputFloat(inLabel, &ioValue, 0.0f, 0.0f, "%.3f", ImGuiInputTextFlags_CharsScientific);
}

bool QVEditorWidgets::InputFloatStep(const char* inLabel, float& ioValue, float inStep, float inFastStep,
                                     const char* inFormat)
{
    return ImGui::InputFloat(inLabel, &ioValue, inStep, inFastStep, inFormat, ImGuiInputTextFlags_CharsScientific);
}

bool QVEditorWidgets::Checkbox(const char* inLabel, bool& ioValue)
{
    return ImGui::Checkbox(inLabel, &ioValue);
}

bool QVEditorWidgets::ColorEdit3(const char* inLabel, float* ioRGB)
{
    return ImGui::ColorEdit3(inLabel, ioRGB, ImGuiColorEditFlags_Float | ImGuiColorEditFlags_NoAlpha);
}

bool QVEditorWidgets::InputText(const char* inLabel, std::string& ioText)
{
    // The extra 1 is the terminator, which capacity() does not count: a capacity of 15 gives ImGui
    // 16 bytes.
    return ImGui::InputText(inLabel, ioText.data(), ioText.capacity() + 1, ImGuiInputTextFlags_CallbackResize,
                            &ResizeString, &ioText);
}
