#pragma once

#include <string>

// The editor's widgets over the debug interface, in the forms every record menu uses. Each
// answers whether the value changed this frame. Main thread, inside a frame of the interface.
class QVEditorWidgets
{
public:
    // A number field without step buttons, "%.3f", scientific notation accepted, no clamping.
    static bool InputFloat(const char* inLabel, float& ioValue);
    // A number field with step buttons (step, fast step) in the given format.
    static bool InputFloatStep(const char* inLabel, float& ioValue, float inStep, float inFastStep,
                               const char* inFormat);
    static bool Checkbox(const char* inLabel, bool& ioValue);
    // Three consecutive floats as a colour, without alpha.
    static bool ColorEdit3(const char* inLabel, float* ioRGB);
    // A text field that grows with its text (no length limit of its own).
    static bool InputText(const char* inLabel, std::string& ioText);
};
