#include "platform/gamepad/QVOSGamepad.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <iterator>

namespace
{
// A slot keeps its controller until it is unplugged, as XInput's user indices do: unplugging
// the first of two controllers leaves slot 0 empty and the second one in slot 1.
struct Slot
{
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
};

Slot sSlots[QVOSGamepad::QV_MAX_GAMEPADS];
uint32_t sPackets[QVOSGamepad::QV_MAX_GAMEPADS] = {};
// The buttons of each slot that went down since its state was last read. The state is read once
// a frame, so a button pressed and released between two reads would be lost without this.
std::atomic<uint16_t> sPressedSince[QVOSGamepad::QV_MAX_GAMEPADS] = {};
bool sStarted = false;

const struct
{
    SDL_GameControllerButton button;
    uint16_t bit;
} kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, QV_GAMEPAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, QV_GAMEPAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, QV_GAMEPAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, QV_GAMEPAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, QV_GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, QV_GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, QV_GAMEPAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, QV_GAMEPAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, QV_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, QV_GAMEPAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, QV_GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, QV_GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, QV_GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, QV_GAMEPAD_Y},
};

// Sees every controller button event as SDL queues it (on the thread that updates the
// controllers) and notes the presses by slot.
int SDLCALL WatchButtons(void*, SDL_Event* inEvent)
{
    if (inEvent->type != SDL_CONTROLLERBUTTONDOWN)
        return 1;
    for (int32_t index = 0; index < QVOSGamepad::QV_MAX_GAMEPADS; ++index)
    {
        if (sSlots[index].controller && sSlots[index].instance == inEvent->cbutton.which)
        {
            for (const auto& entry : kButtons)
            {
                if (entry.button == inEvent->cbutton.button)
                    sPressedSince[index].fetch_or(entry.bit);
            }
        }
    }
    return 1;
}

bool Start()
{
    // XInput reads a gamepad whether or not the game's window has the focus; SDL would drop its
    // stick and trigger movements while no window of the process has the keyboard focus.
    if (!sStarted)
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        sStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (sStarted)
            SDL_AddEventWatch(&WatchButtons, nullptr);
    }
    return sStarted;
}

// Frees the slots of unplugged controllers and gives each newly attached controller the lowest
// free slot, in SDL's device order.
void RefreshSlots()
{
    SDL_GameControllerUpdate();
    for (Slot& slot : sSlots)
    {
        if (slot.controller && !SDL_GameControllerGetAttached(slot.controller))
        {
            SDL_GameControllerClose(slot.controller);
            slot = Slot();
            sPressedSince[&slot - sSlots].store(0);
        }
    }
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
    {
        if (!SDL_IsGameController(device))
            continue;
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
        const bool placed = std::any_of(std::begin(sSlots), std::end(sSlots),
                                        [instance](const Slot& inSlot) { return inSlot.instance == instance; });
        if (placed)
            continue;
        Slot* freeSlot = std::find_if(std::begin(sSlots), std::end(sSlots),
                                      [](const Slot& inSlot) { return inSlot.controller == nullptr; });
        if (freeSlot == std::end(sSlots))
            return;
        freeSlot->controller = SDL_GameControllerOpen(device);
        freeSlot->instance = freeSlot->controller ? instance : -1;
    }
}

SDL_GameController* GetController(int32_t inUserIndex)
{
    if (inUserIndex < 0 || inUserIndex >= QVOSGamepad::QV_MAX_GAMEPADS || !Start())
        return nullptr;
    RefreshSlots();
    return sSlots[inUserIndex].controller;
}

int16_t InvertAxis(Sint16 inValue)
{
    // SDL's sticks grow downwards; XInput's grow upwards.
    return static_cast<int16_t>(std::clamp(-static_cast<int32_t>(inValue) - 1, -32768, 32767));
}

uint8_t TriggerByte(Sint16 inValue)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(inValue), 0, 32767) * 255 / 32767);
}
} // namespace

bool QVOSGamepad::GetState(int32_t inUserIndex, QVOSGamepadState& outState)
{
    outState = QVOSGamepadState();
    SDL_GameController* controller = GetController(inUserIndex);
    if (!controller)
        return false;
    for (const auto& entry : kButtons)
    {
        if (SDL_GameControllerGetButton(controller, entry.button))
            outState.buttons |= entry.bit;
    }
    // A button pressed and let go again since the last read still counts as pressed this once.
    outState.buttons |= sPressedSince[inUserIndex].exchange(0);
    outState.leftTrigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    outState.rightTrigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    outState.thumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    outState.thumbLY = InvertAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    outState.thumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    outState.thumbRY = InvertAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    outState.packetNumber = ++sPackets[inUserIndex];
    return true;
}

std::string QVOSGamepad::GetName(int32_t inUserIndex)
{
    SDL_GameController* controller = GetController(inUserIndex);
    const char* name = controller ? SDL_GameControllerName(controller) : nullptr;
    return name ? name : "";
}

bool QVOSGamepad::SetVibration(int32_t inUserIndex, uint16_t inLeftMotor, uint16_t inRightMotor)
{
    SDL_GameController* controller = GetController(inUserIndex);
    if (!controller)
        return false;
    // XInput keeps a speed until it is changed; SDL's longest rumble stands in for that.
    SDL_GameControllerRumble(controller, inLeftMotor, inRightMotor, 0xFFFF);
    return true;
}

void QVOSGamepad::Shutdown()
{
    for (Slot& slot : sSlots)
    {
        if (slot.controller)
            SDL_GameControllerClose(slot.controller);
        slot = Slot();
    }
    if (sStarted)
    {
        SDL_DelEventWatch(&WatchButtons, nullptr);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    for (std::atomic<uint16_t>& pressed : sPressedSince)
        pressed.store(0);
    sStarted = false;
}
