#pragma once

#include <cstdint>

// Window message numbers, virtual-key numbers and raw-input flags as the Windows build used
// them. The window layer turns SDL events into these, so the engine's window procedure and
// input code handle the same values on every platform.

// Window messages.
constexpr uint32_t QV_WM_NULL = 0x0000;
constexpr uint32_t QV_WM_DESTROY = 0x0002;
constexpr uint32_t QV_WM_SIZE = 0x0005;
constexpr uint32_t QV_WM_ACTIVATE = 0x0006;
constexpr uint32_t QV_WM_PAINT = 0x000F;
constexpr uint32_t QV_WM_CLOSE = 0x0010;
constexpr uint32_t QV_WM_QUIT = 0x0012;
constexpr uint32_t QV_WM_INPUT = 0x00FF;
constexpr uint32_t QV_WM_KEYDOWN = 0x0100;
constexpr uint32_t QV_WM_KEYUP = 0x0101;
constexpr uint32_t QV_WM_CHAR = 0x0102;
constexpr uint32_t QV_WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t QV_WM_SYSKEYUP = 0x0105;
constexpr uint32_t QV_WM_MOUSEMOVE = 0x0200;
constexpr uint32_t QV_WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t QV_WM_LBUTTONUP = 0x0202;
constexpr uint32_t QV_WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t QV_WM_RBUTTONUP = 0x0205;
constexpr uint32_t QV_WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t QV_WM_MBUTTONUP = 0x0208;
constexpr uint32_t QV_WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t QV_WM_XBUTTONDOWN = 0x020B;
constexpr uint32_t QV_WM_XBUTTONUP = 0x020C;
constexpr uint32_t QV_WM_MOUSEHWHEEL = 0x020E;

// The low word of WM_ACTIVATE's first parameter.
constexpr uint32_t QV_WA_INACTIVE = 0;
constexpr uint32_t QV_WA_ACTIVE = 1;
constexpr uint32_t QV_WA_CLICKACTIVE = 2;

// Virtual keys.
constexpr uint32_t QV_VK_LBUTTON = 0x01;
constexpr uint32_t QV_VK_RBUTTON = 0x02;
constexpr uint32_t QV_VK_MBUTTON = 0x04;
constexpr uint32_t QV_VK_XBUTTON1 = 0x05;
constexpr uint32_t QV_VK_XBUTTON2 = 0x06;
constexpr uint32_t QV_VK_BACK = 0x08;
constexpr uint32_t QV_VK_TAB = 0x09;
constexpr uint32_t QV_VK_CLEAR = 0x0C;
constexpr uint32_t QV_VK_RETURN = 0x0D;
constexpr uint32_t QV_VK_SHIFT = 0x10;
constexpr uint32_t QV_VK_CONTROL = 0x11;
constexpr uint32_t QV_VK_MENU = 0x12;
constexpr uint32_t QV_VK_PAUSE = 0x13;
constexpr uint32_t QV_VK_CAPITAL = 0x14;
constexpr uint32_t QV_VK_ESCAPE = 0x1B;
constexpr uint32_t QV_VK_SPACE = 0x20;
constexpr uint32_t QV_VK_PRIOR = 0x21;
constexpr uint32_t QV_VK_NEXT = 0x22;
constexpr uint32_t QV_VK_END = 0x23;
constexpr uint32_t QV_VK_HOME = 0x24;
constexpr uint32_t QV_VK_LEFT = 0x25;
constexpr uint32_t QV_VK_UP = 0x26;
constexpr uint32_t QV_VK_RIGHT = 0x27;
constexpr uint32_t QV_VK_DOWN = 0x28;
constexpr uint32_t QV_VK_SNAPSHOT = 0x2C;
constexpr uint32_t QV_VK_INSERT = 0x2D;
constexpr uint32_t QV_VK_DELETE = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
constexpr uint32_t QV_VK_LWIN = 0x5B;
constexpr uint32_t QV_VK_RWIN = 0x5C;
constexpr uint32_t QV_VK_APPS = 0x5D;
constexpr uint32_t QV_VK_NUMPAD0 = 0x60;
constexpr uint32_t QV_VK_MULTIPLY = 0x6A;
constexpr uint32_t QV_VK_ADD = 0x6B;
constexpr uint32_t QV_VK_SUBTRACT = 0x6D;
constexpr uint32_t QV_VK_DECIMAL = 0x6E;
constexpr uint32_t QV_VK_DIVIDE = 0x6F;
constexpr uint32_t QV_VK_F1 = 0x70;
constexpr uint32_t QV_VK_F4 = 0x73;
constexpr uint32_t QV_VK_F10 = 0x79;
constexpr uint32_t QV_VK_NUMLOCK = 0x90;
constexpr uint32_t QV_VK_SCROLL = 0x91;
constexpr uint32_t QV_VK_LSHIFT = 0xA0;
constexpr uint32_t QV_VK_RSHIFT = 0xA1;
constexpr uint32_t QV_VK_LCONTROL = 0xA2;
constexpr uint32_t QV_VK_RCONTROL = 0xA3;
constexpr uint32_t QV_VK_LMENU = 0xA4;
constexpr uint32_t QV_VK_RMENU = 0xA5;
constexpr uint32_t QV_VK_OEM_1 = 0xBA;      // ;:
constexpr uint32_t QV_VK_OEM_PLUS = 0xBB;   // =+
constexpr uint32_t QV_VK_OEM_COMMA = 0xBC;
constexpr uint32_t QV_VK_OEM_MINUS = 0xBD;
constexpr uint32_t QV_VK_OEM_PERIOD = 0xBE;
constexpr uint32_t QV_VK_OEM_2 = 0xBF;      // /?
constexpr uint32_t QV_VK_OEM_3 = 0xC0;      // `~, the key left of 1
constexpr uint32_t QV_VK_OEM_4 = 0xDB;      // [{
constexpr uint32_t QV_VK_OEM_5 = 0xDC;      // \|
constexpr uint32_t QV_VK_OEM_6 = 0xDD;      // ]}
constexpr uint32_t QV_VK_OEM_7 = 0xDE;      // '"
constexpr uint32_t QV_VK_OEM_102 = 0xE2;    // the extra key of ISO keyboards
constexpr uint32_t QV_VK_NONE = 0xFF;       // raw records with this key carry nothing

// Raw mouse records.
constexpr uint16_t QV_MOUSE_MOVE_RELATIVE = 0x0000;
constexpr uint16_t QV_MOUSE_MOVE_ABSOLUTE = 0x0001;
constexpr uint16_t QV_RI_MOUSE_LEFT_BUTTON_DOWN = 0x0001;
constexpr uint16_t QV_RI_MOUSE_LEFT_BUTTON_UP = 0x0002;
constexpr uint16_t QV_RI_MOUSE_RIGHT_BUTTON_DOWN = 0x0004;
constexpr uint16_t QV_RI_MOUSE_RIGHT_BUTTON_UP = 0x0008;
constexpr uint16_t QV_RI_MOUSE_MIDDLE_BUTTON_DOWN = 0x0010;
constexpr uint16_t QV_RI_MOUSE_MIDDLE_BUTTON_UP = 0x0020;
constexpr uint16_t QV_RI_MOUSE_BUTTON_4_DOWN = 0x0040;
constexpr uint16_t QV_RI_MOUSE_BUTTON_4_UP = 0x0080;
constexpr uint16_t QV_RI_MOUSE_BUTTON_5_DOWN = 0x0100;
constexpr uint16_t QV_RI_MOUSE_BUTTON_5_UP = 0x0200;
constexpr uint16_t QV_RI_MOUSE_WHEEL = 0x0400;
// One wheel notch.
constexpr int16_t QV_WHEEL_DELTA = 120;

// Raw keyboard records.
constexpr uint16_t QV_RI_KEY_MAKE = 0x0000;
constexpr uint16_t QV_RI_KEY_BREAK = 0x0001;
constexpr uint16_t QV_RI_KEY_E0 = 0x0002;

enum class QVOSRawInputType : uint8_t
{
    QV_RAW_NONE,
    QV_RAW_MOUSE,
    QV_RAW_KEYBOARD,
};

// One raw input record, as a WM_INPUT message carries it.
struct QVOSRawInput
{
    QVOSRawInputType type = QVOSRawInputType::QV_RAW_NONE;
    // Mouse: movement flags, button flags, wheel data (signed, one notch = 120), movement.
    uint16_t mouseFlags = QV_MOUSE_MOVE_RELATIVE;
    uint16_t buttonFlags = 0;
    int16_t wheelData = 0;
    int32_t lastX = 0;
    int32_t lastY = 0;
    // Keyboard: scan (make) code, QV_RI_KEY_* flags, virtual key.
    uint16_t makeCode = 0;
    uint16_t keyFlags = 0;
    uint16_t virtualKey = 0;
};

// One window message: its number, its two parameters as the Windows build packed them, and
// the raw record of a WM_INPUT message.
struct QVOSMessage
{
    uint32_t message = QV_WM_NULL;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    QVOSRawInput raw;
};

// Packs and unpacks the two 16-bit halves of a message parameter, signed.
constexpr int64_t QVOSMakeLParam(int32_t inLow, int32_t inHigh)
{
    return static_cast<int64_t>((static_cast<uint32_t>(inLow) & 0xFFFFu) | ((static_cast<uint32_t>(inHigh) & 0xFFFFu) << 16));
}
constexpr int16_t QVOSLowWord(int64_t inValue) { return static_cast<int16_t>(inValue & 0xFFFF); }
constexpr int16_t QVOSHighWord(int64_t inValue) { return static_cast<int16_t>((inValue >> 16) & 0xFFFF); }
