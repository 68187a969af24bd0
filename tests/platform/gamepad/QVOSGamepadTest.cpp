/*
 * Plugs virtual SDL controllers in and out and checks what the slot-numbered gamepad calls report.
 * The first test drives SDL directly to check value conversion, the second uses the helper class
 * to check which controller sits in which slot. Both end with Shutdown, because the layer is
 * reached through static calls and not through an object the test owns.
 */
#include "platform/gamepad/QVOSGamepad.h"

#include "common/QVVirtualGamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

// A virtual game controller stands in for a real one: its buttons and axes are set directly
// and read back through the gamepad layer.
TEST(QVOSGamepad, ReadsAVirtualController)
{
    QVOSGamepadState state;
    EXPECT_FALSE(QVOSGamepad::GetState(-1, state));
    EXPECT_FALSE(QVOSGamepad::GetState(4, state));
    EXPECT_FALSE(QVOSGamepad::GetState(0, state)) << "no controller attached yet";
    EXPECT_FALSE(QVOSGamepad::SetVibration(0, 0, 0));

    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's vertical axis grows downwards, the gamepad state's upwards. Plain negation would give
    // 32768, one more than 16 signed bits hold, so 32767 is expected.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768); // pushed up
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);

    // SDL passes virtual values on at its next joystick update, so the state is compared only
    // after a second poll.
    ASSERT_TRUE(QVOSGamepad::GetState(0, state));
    ASSERT_TRUE(QVOSGamepad::GetState(0, state)) << "second poll sees the updated values";
    EXPECT_EQ(state.buttons, QV_GAMEPAD_A | QV_GAMEPAD_DPAD_LEFT);
    EXPECT_EQ(state.thumbLX, 32767);
    EXPECT_EQ(state.thumbLY, 32767) << "up is positive";
    // The trigger's full SDL range of 0 to 32767 arrives as 0 to 255.
    EXPECT_EQ(state.rightTrigger, 255);
    EXPECT_EQ(state.leftTrigger, 0);
    EXPECT_FALSE(QVOSGamepad::GetState(1, state)) << "only one controller";
    EXPECT_TRUE(QVOSGamepad::SetVibration(0, 65535, 0));

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    EXPECT_FALSE(QVOSGamepad::GetState(0, state)) << "an unplugged controller frees its slot";
    QVOSGamepad::Shutdown();
}

// A controller keeps its slot until it is unplugged: unplugging the first of two leaves slot 0
// empty and the second in slot 1, and the next controller plugged in fills slot 0 again.
TEST(QVOSGamepad, SlotsStayWithTheirControllers)
{
    QVOSGamepadState state;
    // Held by pointer so that it can be unplugged in mid-test while the second stays. Construction
    // order decides the slots.
    auto first = std::make_unique<QVVirtualGamepad>();
    QVVirtualGamepad second;
    ASSERT_TRUE(first->IsPlugged() && second.IsPlugged()) << SDL_GetError();
    second.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    ASSERT_TRUE(QVOSGamepad::GetState(0, state));
    ASSERT_TRUE(QVOSGamepad::GetState(1, state));
    EXPECT_EQ(state.buttons, QV_GAMEPAD_B);

    first.reset();
    EXPECT_FALSE(QVOSGamepad::GetState(0, state));
    ASSERT_TRUE(QVOSGamepad::GetState(1, state)) << "the second controller stays in slot 1";
    EXPECT_EQ(state.buttons, QV_GAMEPAD_B);
    EXPECT_TRUE(QVOSGamepad::SetVibration(1, 1000, 2000));
    // Two different strengths are sent, so swapped motors would show.
    EXPECT_EQ(second.GetLowMotor(), 1000);
    EXPECT_EQ(second.GetHighMotor(), 2000);
    EXPECT_FALSE(QVOSGamepad::SetVibration(0, 1000, 2000));
    EXPECT_EQ(QVOSGamepad::GetName(1), QVVirtualGamepad::kName) << "named as the system names it";
    EXPECT_EQ(QVOSGamepad::GetName(0), "") << "an empty slot has no name";
    EXPECT_EQ(QVOSGamepad::GetName(4), "");

    QVVirtualGamepad third;
    second.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    // B on the second and Y on the third tell which controller a slot holds.
    third.SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    ASSERT_TRUE(QVOSGamepad::GetState(0, state)) << "a new controller takes the lowest free slot";
    EXPECT_EQ(state.buttons, QV_GAMEPAD_Y);
    QVOSGamepad::Shutdown();
}
