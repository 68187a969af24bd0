#pragma once

#include <cstdint>
#include <string>

// Button bits of a gamepad state word, as XInput reports them.
constexpr uint16_t QV_GAMEPAD_DPAD_UP = 0x0001;
constexpr uint16_t QV_GAMEPAD_DPAD_DOWN = 0x0002;
constexpr uint16_t QV_GAMEPAD_DPAD_LEFT = 0x0004;
constexpr uint16_t QV_GAMEPAD_DPAD_RIGHT = 0x0008;
constexpr uint16_t QV_GAMEPAD_START = 0x0010;
constexpr uint16_t QV_GAMEPAD_BACK = 0x0020;
constexpr uint16_t QV_GAMEPAD_LEFT_THUMB = 0x0040;
constexpr uint16_t QV_GAMEPAD_RIGHT_THUMB = 0x0080;
constexpr uint16_t QV_GAMEPAD_LEFT_SHOULDER = 0x0100;
constexpr uint16_t QV_GAMEPAD_RIGHT_SHOULDER = 0x0200;
constexpr uint16_t QV_GAMEPAD_A = 0x1000;
constexpr uint16_t QV_GAMEPAD_B = 0x2000;
constexpr uint16_t QV_GAMEPAD_X = 0x4000;
constexpr uint16_t QV_GAMEPAD_Y = 0x8000;

// One gamepad's state: the button word, trigger bytes (0..255) and stick values
// (-32768..32767, up and right positive).
struct QVOSGamepadState
{
    uint32_t packetNumber = 0;
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

// Four gamepad slots with XInput's shape, on SDL game controllers. A controller that is plugged
// in takes the lowest free slot and keeps it until it is unplugged, so a slot may be empty
// while a later one is in use. Main thread only.
class QVOSGamepad
{
public:
    static constexpr int32_t QV_MAX_GAMEPADS = 4;

    // The state of slot inUserIndex; false when no gamepad is connected there.
    static bool GetState(int32_t inUserIndex, QVOSGamepadState& outState);
    // Sets the two motor speeds (0..65535) of slot inUserIndex; false when no gamepad is there.
    static bool SetVibration(int32_t inUserIndex, uint16_t inLeftMotor, uint16_t inRightMotor);
    // The name the system gives the gamepad in slot inUserIndex (SDL's controller name, e.g.
    // "Xbox 360 Controller"); empty when no gamepad is connected there.
    static std::string GetName(int32_t inUserIndex);
    // Closes every controller this layer opened.
    static void Shutdown();
};
