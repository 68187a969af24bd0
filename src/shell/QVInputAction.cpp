/*
 * Two independent lookups over constant tables: one turns an action value into its name, the other
 * turns a Windows virtual key into its action. The key lookup tries runs of consecutive keys first
 * and then a list of single keys. Nothing here is modified after compilation, so no call order
 * matters. The tables depend on the numbering of QVInputAction, so a change to that enumeration
 * has to be carried over here.
 */
#include "shell/QVInputAction.h"

namespace
{
// Names in value order, from INPUT_NULL (-1) to INPUT_COUNT (140).
constexpr const char* kNames[] = {
    "INPUT_NULL",
    "MOUSE_BUTTON_L", "MOUSE_BUTTON_R", "MOUSE_BUTTON_M", "MOUSE_BUTTON_X1", "MOUSE_BUTTON_X2",
    "MOUSE_WHEEL_DELTA", "MOUSE_FORWARD", "MOUSE_BACK", "MOUSE_RIGHT", "MOUSE_LEFT",
    "KEY_A", "KEY_B", "KEY_C", "KEY_D", "KEY_E", "KEY_F", "KEY_G", "KEY_H", "KEY_I", "KEY_J", "KEY_K",
    "KEY_L", "KEY_M", "KEY_N", "KEY_O", "KEY_P", "KEY_Q", "KEY_R", "KEY_S", "KEY_T", "KEY_U", "KEY_V",
    "KEY_W", "KEY_X", "KEY_Y", "KEY_Z",
    "KEY_0", "KEY_1", "KEY_2", "KEY_3", "KEY_4", "KEY_5", "KEY_6", "KEY_7", "KEY_8", "KEY_9",
    "KEY_ESCAPE", "KEY_CONTROL", "KEY_SHIFT", "KEY_CAPSLOCK", "KEY_ALT", "KEY_SYSTEM", "KEY_LCONTROL",
    "KEY_RCONTROL", "KEY_LSHIFT", "KEY_RSHIFT", "KEY_LALT", "KEY_RALT", "KEY_LSYSTEM", "KEY_RSYSTEM",
    "KEY_MENU",
    "KEY_LBRACKET", "KEY_RBRACKET", "KEY_SEMICOLON", "KEY_COMMA", "KEY_PERIOD", "KEY_QUOTE", "KEY_SLASH",
    "KEY_BACKSLASH", "KEY_TILDE", "KEY_EQUAL", "KEY_DASH", "KEY_SPACE", "KEY_ENTER", "KEY_BACKSPACE",
    "KEY_TAB",
    "KEY_PAGEUP", "KEY_PAGEDOWN", "KEY_END", "KEY_HOME", "KEY_INSERT", "KEY_DELETE", "KEY_LEFT",
    "KEY_RIGHT", "KEY_UP", "KEY_DOWN", "KEY_ADD", "KEY_SUBTRACT", "KEY_MULTIPLY", "KEY_DIVIDE",
    "KEY_NUMPAD0", "KEY_NUMPAD1", "KEY_NUMPAD2", "KEY_NUMPAD3", "KEY_NUMPAD4", "KEY_NUMPAD5",
    "KEY_NUMPAD6", "KEY_NUMPAD7", "KEY_NUMPAD8", "KEY_NUMPAD9",
    "KEY_F1", "KEY_F2", "KEY_F3", "KEY_F4", "KEY_F5", "KEY_F6", "KEY_F7", "KEY_F8", "KEY_F9", "KEY_F10",
    "KEY_F11", "KEY_F12", "KEY_F13", "KEY_F14", "KEY_F15",
    "KEY_PAUSE",
    "GAMEPAD_BUTTON_A", "GAMEPAD_BUTTON_B", "GAMEPAD_BUTTON_X", "GAMEPAD_BUTTON_Y", "GAMEPAD_BUTTON_START",
    "GAMEPAD_BUTTON_BACK", "GAMEPAD_TRIGGER_LEFT", "GAMEPAD_TRIGGER_RIGHT", "GAMEPAD_SHOULDER_LEFT",
    "GAMEPAD_SHOULDER_RIGHT", "GAMEPAD_CROSS_UP", "GAMEPAD_CROSS_DOWN", "GAMEPAD_CROSS_LEFT",
    "GAMEPAD_CROSS_RIGHT",
    "GAMEPAD_JOYSTICK_1_UP", "GAMEPAD_JOYSTICK_1_DOWN", "GAMEPAD_JOYSTICK_1_LEFT", "GAMEPAD_JOYSTICK_1_RIGHT",
    "GAMEPAD_JOYSTICK_1_PRESS", "GAMEPAD_JOYSTICK_2_UP", "GAMEPAD_JOYSTICK_2_DOWN",
    "GAMEPAD_JOYSTICK_2_LEFT", "GAMEPAD_JOYSTICK_2_RIGHT", "GAMEPAD_JOYSTICK_2_PRESS",
    "INPUT_COUNT",
};
// Catches a missing or extra name, also one lost by a forgotten comma that joins two strings. It
// does not catch two names in the wrong order, which would silently swap them.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == INPUT_COUNT + 2, "one name per action, INPUT_NULL and INPUT_COUNT");

// Runs of consecutive virtual keys that map to consecutive actions.
struct KeyRun
{
    uint32_t firstKey;
    // Inclusive.
    uint32_t lastKey;
    // The action of firstKey; the enumerators after it must follow the order of the keys.
    QVInputAction firstAction;
};

// 0x70 to 0x7E are 15 keys and land on KEY_F1 to KEY_F15 (100 to 114). Extending a run past its
// block of actions would return the next block's actions, here KEY_PAUSE (115).
constexpr KeyRun kRuns[] = {
    {'A', 'Z', KEY_A},
    {'0', '9', KEY_0},
    {0x60, 0x69, KEY_NUMPAD0},
    {0x70, 0x7E, KEY_F1},
};

struct KeyPair
{
    uint32_t key;
    QVInputAction action;
};

// Shift, Control and Alt appear only as left and right keys (0xA0 to 0xA5). The side-neutral codes
// 0x10 to 0x12 have no entry and give INPUT_NULL. No key here lies inside a run, so the order of
// the two searches does not affect the result.
constexpr KeyPair kSingles[] = {
    {0x01, MOUSE_BUTTON_L}, {0x02, MOUSE_BUTTON_R}, {0x04, MOUSE_BUTTON_M}, {0x05, MOUSE_BUTTON_X1},
    {0x06, MOUSE_BUTTON_X2}, {0x08, KEY_BACKSPACE}, {0x09, KEY_TAB}, {0x0D, KEY_ENTER}, {0x13, KEY_PAUSE},
    {0x14, KEY_CAPSLOCK}, {0x1B, KEY_ESCAPE}, {0x20, KEY_SPACE}, {0x21, KEY_PAGEUP}, {0x22, KEY_PAGEDOWN},
    {0x23, KEY_END}, {0x24, KEY_HOME}, {0x25, KEY_LEFT}, {0x26, KEY_UP}, {0x27, KEY_RIGHT}, {0x28, KEY_DOWN},
    {0x2D, KEY_INSERT}, {0x2E, KEY_DELETE}, {0x5B, KEY_LSYSTEM}, {0x5C, KEY_RSYSTEM}, {0x5D, KEY_MENU},
    {0x6A, KEY_MULTIPLY}, {0x6B, KEY_ADD}, {0x6D, KEY_SUBTRACT}, {0x6F, KEY_DIVIDE}, {0xA0, KEY_LSHIFT},
    {0xA1, KEY_RSHIFT}, {0xA2, KEY_LCONTROL}, {0xA3, KEY_RCONTROL}, {0xA4, KEY_LALT}, {0xA5, KEY_RALT},
    {0xBA, KEY_SEMICOLON},
    {0xBB, KEY_EQUAL}, {0xBC, KEY_COMMA}, {0xBD, KEY_DASH}, {0xBE, KEY_PERIOD}, {0xBF, KEY_SLASH},
    {0xC0, KEY_TILDE}, {0xDB, KEY_LBRACKET}, {0xDC, KEY_BACKSLASH}, {0xDD, KEY_RBRACKET}, {0xDE, KEY_QUOTE},
};
} // namespace

const char* QVGetInputActionName(int32_t inAction)
{
    // Both ends are valid: INPUT_NULL reads index 0 and INPUT_COUNT reads index 141, the last
    // name.
    if (inAction < INPUT_NULL || inAction > INPUT_COUNT)
        return nullptr;
    // The names start at -1, hence the shift by one: KEY_A (10) is at index 11.
    return kNames[inAction + 1];
}

QVInputAction QVGetInputActionOfVirtualKey(uint32_t inVirtualKey)
{
    for (const KeyRun& run : kRuns)
    {
        // The lower bound is tested first, so the unsigned subtraction below cannot wrap. 'C' is 2
        // past 'A' and gives 10 + 2 = 12, KEY_C.
        if (inVirtualKey >= run.firstKey && inVirtualKey <= run.lastKey)
            return static_cast<QVInputAction>(run.firstAction + static_cast<int32_t>(inVirtualKey - run.firstKey));
    }
    for (const KeyPair& pair : kSingles)
    {
        if (pair.key == inVirtualKey)
            return pair.action;
    }
    // This is -1, so a caller must test for it before using the result as an array index.
    return INPUT_NULL;
}
