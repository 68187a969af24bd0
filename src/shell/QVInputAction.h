#pragma once

#include <cstdint>

// The flat set of input actions: every key, mouse button, mouse direction and gamepad control
// the game reads is one of these, read as a float press. Scripts see the same names and values.
// Ranges: mouse 0..9, keyboard 10..115, gamepad 116..139.
enum QVInputAction : int32_t
{
    INPUT_NULL = -1,

    MOUSE_BUTTON_L = 0,
    MOUSE_BUTTON_R,
    MOUSE_BUTTON_M,
    MOUSE_BUTTON_X1,
    MOUSE_BUTTON_X2,
    MOUSE_WHEEL_DELTA,
    MOUSE_FORWARD,
    MOUSE_BACK,
    MOUSE_RIGHT,
    MOUSE_LEFT,

    KEY_A = 10,
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,

    KEY_0 = 36,
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9,

    KEY_ESCAPE = 46,
    KEY_CONTROL,
    KEY_SHIFT,
    KEY_CAPSLOCK,
    KEY_ALT,
    KEY_SYSTEM,
    KEY_LCONTROL,
    KEY_RCONTROL,
    KEY_LSHIFT,
    KEY_RSHIFT,
    KEY_LALT,
    KEY_RALT,
    KEY_LSYSTEM,
    KEY_RSYSTEM,
    KEY_MENU,

    KEY_LBRACKET = 61,
    KEY_RBRACKET,
    KEY_SEMICOLON,
    KEY_COMMA,
    KEY_PERIOD,
    KEY_QUOTE,
    KEY_SLASH,
    KEY_BACKSLASH,
    KEY_TILDE,
    KEY_EQUAL,
    KEY_DASH,
    KEY_SPACE,
    KEY_ENTER,
    KEY_BACKSPACE,
    KEY_TAB,

    KEY_PAGEUP = 76,
    KEY_PAGEDOWN,
    KEY_END,
    KEY_HOME,
    KEY_INSERT,
    KEY_DELETE,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_UP,
    KEY_DOWN,
    KEY_ADD,
    KEY_SUBTRACT,
    KEY_MULTIPLY,
    KEY_DIVIDE,

    KEY_NUMPAD0 = 90,
    KEY_NUMPAD1,
    KEY_NUMPAD2,
    KEY_NUMPAD3,
    KEY_NUMPAD4,
    KEY_NUMPAD5,
    KEY_NUMPAD6,
    KEY_NUMPAD7,
    KEY_NUMPAD8,
    KEY_NUMPAD9,

    KEY_F1 = 100,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,
    KEY_F13,
    KEY_F14,
    KEY_F15,

    KEY_PAUSE = 115,

    GAMEPAD_BUTTON_A = 116,
    GAMEPAD_BUTTON_B,
    GAMEPAD_BUTTON_X,
    GAMEPAD_BUTTON_Y,
    GAMEPAD_BUTTON_START,
    GAMEPAD_BUTTON_BACK,
    GAMEPAD_TRIGGER_LEFT,
    GAMEPAD_TRIGGER_RIGHT,
    GAMEPAD_SHOULDER_LEFT,
    GAMEPAD_SHOULDER_RIGHT,
    GAMEPAD_CROSS_UP,
    GAMEPAD_CROSS_DOWN,
    GAMEPAD_CROSS_LEFT,
    GAMEPAD_CROSS_RIGHT,

    GAMEPAD_JOYSTICK_1_UP = 130,
    GAMEPAD_JOYSTICK_1_DOWN,
    GAMEPAD_JOYSTICK_1_LEFT,
    GAMEPAD_JOYSTICK_1_RIGHT,
    GAMEPAD_JOYSTICK_1_PRESS,
    GAMEPAD_JOYSTICK_2_UP,
    GAMEPAD_JOYSTICK_2_DOWN,
    GAMEPAD_JOYSTICK_2_LEFT,
    GAMEPAD_JOYSTICK_2_RIGHT,
    GAMEPAD_JOYSTICK_2_PRESS,

    INPUT_COUNT = 140,
};

constexpr int32_t QV_FIRST_MOUSE_ACTION = MOUSE_BUTTON_L;
constexpr int32_t QV_LAST_MOUSE_ACTION = MOUSE_LEFT;
constexpr int32_t QV_FIRST_KEYBOARD_ACTION = KEY_A;
constexpr int32_t QV_LAST_KEYBOARD_ACTION = KEY_PAUSE;
constexpr int32_t QV_FIRST_GAMEPAD_ACTION = GAMEPAD_BUTTON_A;
constexpr int32_t QV_LAST_GAMEPAD_ACTION = GAMEPAD_JOYSTICK_2_PRESS;

// The name scripts know an action by ("KEY_A"), for -1 to 140; null for other values. The
// script interface registers the enumeration from this table.
const char* QVGetInputActionName(int32_t inAction);

// The action of a Windows virtual key, INPUT_NULL for keys without one.
QVInputAction QVGetInputActionOfVirtualKey(uint32_t inVirtualKey);
