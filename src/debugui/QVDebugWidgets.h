#pragma once

// The few widgets that code outside the debug interface draws into its current window (the
// scene's blur controls), so that only this library includes the interface's headers. Each
// answers whether the value changed this frame. Call only inside a frame of the interface.
class QVDebugWidgets
{
public:
    static bool DragFloat(const char* inLabel, float& ioValue, float inSpeed, float inMin, float inMax,
                          const char* inFormat);
    // A number input without step buttons that takes scientific notation.
    static bool InputFloat(const char* inLabel, float& ioValue, const char* inFormat);
    static bool Checkbox(const char* inLabel, bool& ioValue);
    static void Separator();
};
