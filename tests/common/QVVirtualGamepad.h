#pragma once

#include <SDL.h>

#include <cstdint>

// A virtual game controller plugged in for the life of the object (or until Unplug): the test
// sets its buttons and axes and sees the motor speeds the game asks for.
class QVVirtualGamepad
{
public:
    QVVirtualGamepad()
    {
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.name = kName;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.userdata = this;
        description.Rumble = &OnRumble;
        const int device = SDL_JoystickAttachVirtualEx(&description);
        if (device >= 0)
        {
            mInstance = SDL_JoystickGetDeviceInstanceID(device);
            mpJoystick = SDL_JoystickOpen(device);
        }
    }
    ~QVVirtualGamepad() { Unplug(); }
    QVVirtualGamepad(const QVVirtualGamepad&) = delete;
    QVVirtualGamepad& operator=(const QVVirtualGamepad&) = delete;

    // The name the system gives the controller.
    static constexpr const char* kName = "Tolvar Test Pad";

    bool IsPlugged() const { return mpJoystick != nullptr; }

    void Unplug()
    {
        if (!mpJoystick)
            return;
        SDL_JoystickClose(mpJoystick);
        mpJoystick = nullptr;
        // Device numbers shift as devices come and go: find this one by its instance.
        for (int device = 0; device < SDL_NumJoysticks(); ++device)
        {
            if (SDL_JoystickGetDeviceInstanceID(device) == mInstance)
            {
                SDL_JoystickDetachVirtual(device);
                break;
            }
        }
        SDL_GameControllerUpdate();
    }

    // Values take effect at the next controller update.
    void SetButton(SDL_GameControllerButton inButton, bool inDown)
    {
        SDL_JoystickSetVirtualButton(mpJoystick, inButton, inDown ? 1 : 0);
        SDL_GameControllerUpdate();
    }
    // SDL's axes: sticks -32768..32767 with y growing downwards, triggers 0..32767.
    void SetAxis(SDL_GameControllerAxis inAxis, int16_t inValue)
    {
        SDL_JoystickSetVirtualAxis(mpJoystick, inAxis, inValue);
        SDL_GameControllerUpdate();
    }

    int GetRumbleCount() const { return mRumbleCount; }
    uint16_t GetLowMotor() const { return mLowMotor; }
    uint16_t GetHighMotor() const { return mHighMotor; }

private:
    static int SDLCALL OnRumble(void* inUserData, Uint16 inLow, Uint16 inHigh)
    {
        auto* self = static_cast<QVVirtualGamepad*>(inUserData);
        ++self->mRumbleCount;
        self->mLowMotor = inLow;
        self->mHighMotor = inHigh;
        return 0;
    }

    SDL_Joystick* mpJoystick = nullptr;
    SDL_JoystickID mInstance = -1;
    int mRumbleCount = 0;
    uint16_t mLowMotor = 0;
    uint16_t mHighMotor = 0;
};
