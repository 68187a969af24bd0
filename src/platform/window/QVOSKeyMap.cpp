/*
 * Turns the physical key that SDL reports into the triple that Windows-style input messages carry:
 * virtual key, set-1 scan code and extended flag. Runs of neighbouring SDL codes are computed by
 * offset, the remaining keys come from a switch. TranslateKey in QVOSWindow.cpp takes the triple
 * for both the raw record and the key message's lParam. A second lookup recovers left or right for
 * a shift scan code. Neither function keeps state, so calls need no order.
 */
#include "platform/window/QVOSKeyMap.h"

#include "platform/window/QVOSWindowMessages.h"

#include <SDL.h>

namespace
{
constexpr QVOSKey Key(uint32_t inVirtualKey, uint16_t inScanCode, bool inExtended = false)
{
    // Brace initialisation rejects narrowing, hence the cast from the 32-bit parameter.
    return QVOSKey{static_cast<uint16_t>(inVirtualKey), inScanCode, inExtended};
}
} // namespace

// SDL scan codes name positions, so the result does not change with the keyboard layout.
QVOSKey QVOSKeyFromScancode(int inSdlScancode)
{
    const auto code = static_cast<SDL_Scancode>(inSdlScancode);
    // Letters and digits: SDL's scan codes are in keyboard order, Windows' keys in ASCII.
    static constexpr uint16_t letterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // SDL_SCANCODE_C, for example, gives i = 2, hence 'C' with scan code 0x2E.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    {
        const int i = code - SDL_SCANCODE_A;
        return Key('A' + i, letterScans[i]);
    }
    // Zero is left to the switch: SDL numbers it after 9, where '1' + 9 would no longer be a
    // digit.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    {
        const int i = code - SDL_SCANCODE_1;
        return Key('1' + i, static_cast<uint16_t>(0x02 + i));
    }
    // The run stops at F10 (0x44), because 0x3B + 10 would be 0x45, the code of Pause and Num
    // Lock.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
    {
        const int i = code - SDL_SCANCODE_F1;
        return Key(QV_VK_F1 + i, static_cast<uint16_t>(0x3B + i));
    }
    // Num Lock is not consulted: keypad 7 gives i = 6, so QV_VK_NUMPAD0 + 7 with 0x47 in either
    // state.
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    {
        static constexpr uint16_t padScans[9] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
        const int i = code - SDL_SCANCODE_KP_1;
        return Key(QV_VK_NUMPAD0 + 1 + i, padScans[i]);
    }
    switch (code)
    {
    case SDL_SCANCODE_0: return Key('0', 0x0B);
    case SDL_SCANCODE_RETURN: return Key(QV_VK_RETURN, 0x1C);
    case SDL_SCANCODE_ESCAPE: return Key(QV_VK_ESCAPE, 0x01);
    case SDL_SCANCODE_BACKSPACE: return Key(QV_VK_BACK, 0x0E);
    case SDL_SCANCODE_TAB: return Key(QV_VK_TAB, 0x0F);
    case SDL_SCANCODE_SPACE: return Key(QV_VK_SPACE, 0x39);
    case SDL_SCANCODE_MINUS: return Key(QV_VK_OEM_MINUS, 0x0C);
    case SDL_SCANCODE_EQUALS: return Key(QV_VK_OEM_PLUS, 0x0D);
    case SDL_SCANCODE_LEFTBRACKET: return Key(QV_VK_OEM_4, 0x1A);
    case SDL_SCANCODE_RIGHTBRACKET: return Key(QV_VK_OEM_6, 0x1B);
    case SDL_SCANCODE_BACKSLASH: return Key(QV_VK_OEM_5, 0x2B);
    case SDL_SCANCODE_NONUSBACKSLASH: return Key(QV_VK_OEM_102, 0x56);
    case SDL_SCANCODE_SEMICOLON: return Key(QV_VK_OEM_1, 0x27);
    case SDL_SCANCODE_APOSTROPHE: return Key(QV_VK_OEM_7, 0x28);
    case SDL_SCANCODE_GRAVE: return Key(QV_VK_OEM_3, 0x29);
    case SDL_SCANCODE_COMMA: return Key(QV_VK_OEM_COMMA, 0x33);
    case SDL_SCANCODE_PERIOD: return Key(QV_VK_OEM_PERIOD, 0x34);
    case SDL_SCANCODE_SLASH: return Key(QV_VK_OEM_2, 0x35);
    case SDL_SCANCODE_CAPSLOCK: return Key(QV_VK_CAPITAL, 0x3A);
    case SDL_SCANCODE_F11: return Key(QV_VK_F1 + 10, 0x57);
    case SDL_SCANCODE_F12: return Key(QV_VK_F1 + 11, 0x58);
    // Keypad multiply has 0x37 too, without the extended flag.
    case SDL_SCANCODE_PRINTSCREEN: return Key(QV_VK_SNAPSHOT, 0x37, true);
    case SDL_SCANCODE_SCROLLLOCK: return Key(QV_VK_SCROLL, 0x46);
    case SDL_SCANCODE_PAUSE: return Key(QV_VK_PAUSE, 0x45);
    // The navigation keys and arrows reuse the keypad's scan codes, so the flag must stay: 0x52
    // without it is keypad 0.
    case SDL_SCANCODE_INSERT: return Key(QV_VK_INSERT, 0x52, true);
    case SDL_SCANCODE_HOME: return Key(QV_VK_HOME, 0x47, true);
    case SDL_SCANCODE_PAGEUP: return Key(QV_VK_PRIOR, 0x49, true);
    case SDL_SCANCODE_DELETE: return Key(QV_VK_DELETE, 0x53, true);
    case SDL_SCANCODE_END: return Key(QV_VK_END, 0x4F, true);
    case SDL_SCANCODE_PAGEDOWN: return Key(QV_VK_NEXT, 0x51, true);
    case SDL_SCANCODE_RIGHT: return Key(QV_VK_RIGHT, 0x4D, true);
    case SDL_SCANCODE_LEFT: return Key(QV_VK_LEFT, 0x4B, true);
    case SDL_SCANCODE_DOWN: return Key(QV_VK_DOWN, 0x50, true);
    case SDL_SCANCODE_UP: return Key(QV_VK_UP, 0x48, true);
    case SDL_SCANCODE_NUMLOCKCLEAR: return Key(QV_VK_NUMLOCK, 0x45, true);
    case SDL_SCANCODE_KP_DIVIDE: return Key(QV_VK_DIVIDE, 0x35, true);
    case SDL_SCANCODE_KP_MULTIPLY: return Key(QV_VK_MULTIPLY, 0x37);
    case SDL_SCANCODE_KP_MINUS: return Key(QV_VK_SUBTRACT, 0x4A);
    case SDL_SCANCODE_KP_PLUS: return Key(QV_VK_ADD, 0x4E);
    // Differs from the main Return key only by the extended flag.
    case SDL_SCANCODE_KP_ENTER: return Key(QV_VK_RETURN, 0x1C, true);
    case SDL_SCANCODE_KP_0: return Key(QV_VK_NUMPAD0, 0x52);
    case SDL_SCANCODE_KP_PERIOD: return Key(QV_VK_DECIMAL, 0x53);
    case SDL_SCANCODE_APPLICATION: return Key(QV_VK_APPS, 0x5D, true);
    // Raw records report the generic modifier keys; the extended flag tells right from left.
    case SDL_SCANCODE_LCTRL: return Key(QV_VK_CONTROL, 0x1D);
    case SDL_SCANCODE_RCTRL: return Key(QV_VK_CONTROL, 0x1D, true);
    // The shifts are the exception: neither is extended, and only the scan code separates them.
    case SDL_SCANCODE_LSHIFT: return Key(QV_VK_SHIFT, 0x2A);
    case SDL_SCANCODE_RSHIFT: return Key(QV_VK_SHIFT, 0x36);
    case SDL_SCANCODE_LALT: return Key(QV_VK_MENU, 0x38);
    case SDL_SCANCODE_RALT: return Key(QV_VK_MENU, 0x38, true);
    case SDL_SCANCODE_LGUI: return Key(QV_VK_LWIN, 0x5B, true);
    case SDL_SCANCODE_RGUI: return Key(QV_VK_RWIN, 0x5C, true);
    // TranslateKey still queues a raw record for such a key, but no key message.
    default: return Key(QV_VK_NONE, 0);
    }
}

// The whole value is compared, so a code with prefix bits, such as 0xE036, gives 0.
uint32_t QVOSMapScanCodeToVirtualKeyEx(uint32_t inScanCode)
{
    switch (inScanCode)
    {
    case 0x2A: return QV_VK_LSHIFT;
    case 0x36: return QV_VK_RSHIFT;
    default: return 0;
    }
}
