#include "shell/QVInput.h"
#include "shell/QVSystem_Windows.h"

#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "common/QVVirtualGamepad.h"
#include "platform/os/QVOSClock.h"
#include "platform/window/QVOSWindowMessages.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVScopedCurrentContext.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
void SetFocus(bool inFocus)
{
    QVWindowProc(nullptr, QV_WM_ACTIVATE, inFocus ? QV_WA_ACTIVE : QV_WA_INACTIVE, 0);
}

// A context with a Lua state and an "Options" table, made current for the test's scope.
class QVOptionsContext : public QVContext
{
public:
    QVOptionsContext() : QVContext(QV_KIND_GAMEPLAY) { InitScriptState(); }
    ~QVOptionsContext() override { StopThread(); }
    void Update() override {}
    bool HandleMessage(QVMessage* inMessage) override { return QVContext::HandleMessage(inMessage); }
    void SetOptions(const char* inAssignments) { GetScript()->RunString(inAssignments); }
};

class QVInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QVResetWindowFlags();
        SetFocus(true);
    }
    void TearDown() override { QVResetWindowFlags(); }

    QVReportRecorder mReports;
    QVInput mInput;
};

// The input's timer reads a counter the test steps, so frame times are exact.
class QVSteppedInputTest : public testing::Test
{
protected:
    QVSteppedInputTest()
    {
        QVOSSetThreadCounterOverride(&mCounter);
        mpInput = new QVInput();
        QVResetWindowFlags();
        SetFocus(true);
    }
    ~QVSteppedInputTest() override
    {
        delete mpInput;
        QVOSSetThreadCounterOverride(nullptr);
        QVResetWindowFlags();
    }

    // One frame of inSeconds with raw mouse counts (x right, y up) arriving in it.
    void Frame(double inSeconds, float inX, float inY)
    {
        mCounter += static_cast<int64_t>(inSeconds * static_cast<double>(QVOSGetPerformanceFrequency()));
        mpInput->BeginFrame();
        mpInput->AddMouseMovement(inX, inY);
        mpInput->Update();
    }

    int64_t mCounter = 1000;
    QVInput* mpInput = nullptr;
};
} // namespace

TEST(QVInputAction, NamesAndVirtualKeys)
{
    const struct
    {
        int32_t action;
        const char* name;
    } names[] = {
        {-2, nullptr}, {INPUT_NULL, "INPUT_NULL"}, {0, "MOUSE_BUTTON_L"}, {9, "MOUSE_LEFT"}, {10, "KEY_A"},
        {35, "KEY_Z"}, {46, "KEY_ESCAPE"}, {61, "KEY_LBRACKET"}, {76, "KEY_PAGEUP"}, {90, "KEY_NUMPAD0"},
        {114, "KEY_F15"}, {115, "KEY_PAUSE"}, {116, "GAMEPAD_BUTTON_A"}, {130, "GAMEPAD_JOYSTICK_1_UP"},
        {139, "GAMEPAD_JOYSTICK_2_PRESS"}, {140, "INPUT_COUNT"}, {141, nullptr},
    };
    for (const auto& entry : names)
    {
        const char* name = QVGetInputActionName(entry.action);
        if (entry.name)
            EXPECT_STREQ(name, entry.name) << entry.action;
        else
            EXPECT_EQ(name, nullptr) << entry.action;
    }
    std::set<std::string> distinct;
    for (int32_t action = INPUT_NULL; action <= INPUT_COUNT; ++action)
        distinct.insert(QVGetInputActionName(action));
    EXPECT_EQ(distinct.size(), 142u);

    const struct
    {
        uint32_t key;
        int32_t action;
    } keys[] = {
        {0x01, MOUSE_BUTTON_L}, {0x02, MOUSE_BUTTON_R}, {0x04, MOUSE_BUTTON_M}, {0x06, MOUSE_BUTTON_X2},
        {0x03, INPUT_NULL}, {'A', KEY_A}, {'Z', KEY_Z}, {'0', KEY_0}, {'9', KEY_9}, {0x60, KEY_NUMPAD0},
        {0x69, KEY_NUMPAD9}, {0x70, KEY_F1}, {0x7E, KEY_F15}, {0x7F, INPUT_NULL}, {0x13, KEY_PAUSE},
        {0x14, KEY_CAPSLOCK}, {0x21, KEY_PAGEUP}, {0x2E, KEY_DELETE}, {0x5B, KEY_LSYSTEM}, {0x5D, KEY_MENU},
        {0x6A, KEY_MULTIPLY}, {0x6C, INPUT_NULL}, {0x6E, INPUT_NULL}, {0x6F, KEY_DIVIDE}, {0x90, INPUT_NULL},
        {0xA0, KEY_LSHIFT}, {0xA1, KEY_RSHIFT}, {0xA2, KEY_LCONTROL}, {0xA3, KEY_RCONTROL}, {0xA4, KEY_LALT},
        {0xA5, KEY_RALT}, {0xBA, KEY_SEMICOLON}, {0xBD, KEY_DASH}, {0xC0, KEY_TILDE}, {0xDB, KEY_LBRACKET},
        {0xDC, KEY_BACKSLASH}, {0xDE, KEY_QUOTE}, {0x10, INPUT_NULL}, {0x11, INPUT_NULL},
    };
    for (const auto& entry : keys)
        EXPECT_EQ(QVGetInputActionOfVirtualKey(entry.key), entry.action) << std::hex << entry.key;

    EXPECT_FALSE(QVInput::IsKeyboardAction(INPUT_NULL));
    EXPECT_FALSE(QVInput::IsMouseAction(INPUT_NULL));
    EXPECT_FALSE(QVInput::IsGamepadAction(INPUT_NULL));
    EXPECT_TRUE(QVInput::IsMouseAction(MOUSE_LEFT) && QVInput::IsKeyboardAction(KEY_A) &&
                QVInput::IsKeyboardAction(KEY_PAUSE) && QVInput::IsGamepadAction(GAMEPAD_BUTTON_A));
    EXPECT_FALSE(QVInput::IsKeyboardAction(GAMEPAD_BUTTON_A) || QVInput::IsGamepadAction(INPUT_COUNT));
}

TEST_F(QVInputTest, KeyboardAndMouseReadNothingWithoutFocus)
{
    mInput.RegisterKeyboardMouseState('A', true);
    mInput.RegisterKeyboardMouseState(QV_VK_LBUTTON, true);
    mInput.SetWheel(2.0f);
    EXPECT_EQ(mInput.GetPress(KEY_A), 1.0f);
    EXPECT_EQ(mInput.GetPress(MOUSE_BUTTON_L), 1.0f);
    EXPECT_EQ(mInput.GetPress(MOUSE_WHEEL_DELTA), 2.0f);
    EXPECT_EQ(mInput.GetCurrentPress(), KEY_A);

    SetFocus(false);
    EXPECT_EQ(mInput.GetPress(KEY_A), 0.0f);
    EXPECT_EQ(mInput.GetPress(MOUSE_BUTTON_L), 0.0f);
    EXPECT_EQ(mInput.GetPress(MOUSE_WHEEL_DELTA), 0.0f);
    EXPECT_EQ(mInput.GetCurrentPress(), INPUT_NULL);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVInputTest, SideNeutralModifiersReadEitherSide)
{
    const struct
    {
        uint32_t key;
        int32_t neutral;
    } cases[] = {
        {QV_VK_LCONTROL, KEY_CONTROL}, {QV_VK_RCONTROL, KEY_CONTROL}, {QV_VK_LSHIFT, KEY_SHIFT},
        {QV_VK_RSHIFT, KEY_SHIFT},     {QV_VK_LMENU, KEY_ALT},        {QV_VK_RMENU, KEY_ALT},
    };
    for (const auto& entry : cases)
    {
        EXPECT_EQ(mInput.GetPress(entry.neutral), 0.0f);
        mInput.RegisterKeyboardMouseState(entry.key, true);
        EXPECT_EQ(mInput.GetPress(entry.neutral), 1.0f) << entry.key;
        mInput.RegisterKeyboardMouseState(entry.key, false);
        mInput.BeginFrame();
    }
    mInput.RegisterKeyboardMouseState(QV_VK_LWIN, true);
    mInput.RegisterKeyboardMouseState(QV_VK_RWIN, true);
    EXPECT_EQ(mInput.GetPress(KEY_LSYSTEM), 1.0f);
    EXPECT_EQ(mInput.GetPress(KEY_SYSTEM), 0.0f) << "KEY_SYSTEM has no key of its own";
    // Num Lock has no action and changes nothing.
    mInput.RegisterKeyboardMouseState(QV_VK_NUMLOCK, true);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A held key is tapped once per owner; a claim hides it from everybody until it has been
// released for one frame.
TEST_F(QVInputTest, TapsAndClaimsLiveUntilTheActionIsReleased)
{
    mInput.BeginFrame();
    mInput.RegisterKeyboardMouseState('A', true);
    EXPECT_EQ(mInput.GetTap(KEY_A, "a"), 1.0f);
    EXPECT_EQ(mInput.GetTap(KEY_A, "a"), 0.0f);
    EXPECT_EQ(mInput.GetTap(KEY_A, "b"), 1.0f);

    mInput.BeginFrame(); // still held
    EXPECT_EQ(mInput.GetTap(KEY_A, "a"), 0.0f);
    EXPECT_EQ(mInput.GetTap(KEY_A, "b"), 0.0f);
    EXPECT_EQ(mInput.GetPress(KEY_A), 1.0f);
    mInput.ClaimPress(KEY_A);
    EXPECT_EQ(mInput.GetPress(KEY_A), 0.0f);
    EXPECT_EQ(mInput.GetTap(KEY_A, "c"), 0.0f);
    EXPECT_EQ(mInput.GetRawPress(KEY_A), 1.0f);

    mInput.BeginFrame(); // still held: the claim stays
    EXPECT_EQ(mInput.GetPress(KEY_A), 0.0f);
    mInput.RegisterKeyboardMouseState('A', false);
    mInput.BeginFrame(); // released: claim and taps go
    mInput.RegisterKeyboardMouseState('A', true);
    EXPECT_EQ(mInput.GetPress(KEY_A), 1.0f);
    EXPECT_EQ(mInput.GetTap(KEY_A, "a"), 1.0f);
    EXPECT_EQ(mInput.GetTap(KEY_A, "c"), 1.0f);

    // Values outside the actions are ignored.
    mInput.ClaimPress(INPUT_COUNT);
    EXPECT_EQ(mInput.GetTap(INPUT_NULL, "a"), 0.0f);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A press whose release arrives before the frame reads it (a quick tap at a low frame rate)
// counts as one press for that frame, through the raw records the window layer sends: the key
// or button reads 1, taps once per owner and is the current press; the next frame it reads 0
// and its taps are free again. A release and a new press within one frame are a new tap.
TEST_F(QVInputTest, APressReleasedWithinOneFrameCountsForThatFrame)
{
    const auto keyboard = [this](uint32_t inKey, uint16_t inMakeCode, bool inDown) {
        QVOSRawInput record;
        record.type = QVOSRawInputType::QV_RAW_KEYBOARD;
        record.virtualKey = inKey;
        record.makeCode = inMakeCode;
        record.keyFlags = inDown ? QV_RI_KEY_MAKE : QV_RI_KEY_BREAK;
        QVReadRawKeyboard(record, mInput);
    };
    const auto mouse = [this](uint16_t inFlags) {
        QVOSRawInput record;
        record.type = QVOSRawInputType::QV_RAW_MOUSE;
        record.buttonFlags = inFlags;
        QVReadRawMouse(record, mInput);
    };
    const struct
    {
        const char* name;
        int32_t action;
        std::function<void(bool)> send;
    } cases[] = {
        {"Q", KEY_Q, [&](bool inDown) { keyboard('Q', 0x10, inDown); }},
        {"F5", KEY_F5, [&](bool inDown) { keyboard(QV_VK_F1 + 4, 0x3F, inDown); }},
        {"left Control", KEY_LCONTROL, [&](bool inDown) { keyboard(QV_VK_CONTROL, 0x1D, inDown); }},
        {"fire button", MOUSE_BUTTON_L,
         [&](bool inDown) { mouse(inDown ? QV_RI_MOUSE_LEFT_BUTTON_DOWN : QV_RI_MOUSE_LEFT_BUTTON_UP); }},
        {"right button", MOUSE_BUTTON_R,
         [&](bool inDown) { mouse(inDown ? QV_RI_MOUSE_RIGHT_BUTTON_DOWN : QV_RI_MOUSE_RIGHT_BUTTON_UP); }},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        mInput.BeginFrame();
        entry.send(true);
        entry.send(false);
        EXPECT_EQ(mInput.GetPress(entry.action), 1.0f);
        EXPECT_EQ(mInput.GetCurrentPress(), entry.action);
        EXPECT_EQ(mInput.GetTap(entry.action, "a"), 1.0f);
        EXPECT_EQ(mInput.GetTap(entry.action, "a"), 0.0f) << "one press, one tap";

        mInput.BeginFrame();
        EXPECT_EQ(mInput.GetPress(entry.action), 0.0f);
        EXPECT_EQ(mInput.GetTap(entry.action, "b"), 0.0f);
        EXPECT_EQ(mInput.GetCurrentPress(), INPUT_NULL);

        // Held over a frame, then released and pressed again before the next frame reads it.
        entry.send(true);
        EXPECT_EQ(mInput.GetTap(entry.action, "a"), 1.0f);
        mInput.ClaimPress(entry.action);
        mInput.BeginFrame();
        entry.send(false);
        entry.send(true);
        EXPECT_EQ(mInput.GetPress(entry.action), 1.0f) << "the claim went with the release";
        EXPECT_EQ(mInput.GetTap(entry.action, "a"), 1.0f) << "a new press";
        entry.send(false);
        mInput.BeginFrame();
        EXPECT_EQ(mInput.GetPress(entry.action), 0.0f);
    }
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVInputTest, QueriesOutsideTheirRangeReportAndReadZero)
{
    EXPECT_EQ(mInput.GetKeyboardPress(5), 0.0f);
    EXPECT_EQ(mInput.GetMousePress(-1), 0.0f);
    EXPECT_EQ(mInput.GetMousePress(KEY_A), 0.0f);
    EXPECT_EQ(mInput.GetGamepadPress(KEY_A), 0.0f);
    EXPECT_FALSE(mInput.GetKeyboardCommand(GAMEPAD_BUTTON_A));
    mInput.RegisterTextCommand(QV_VK_NUMLOCK);
    EXPECT_EQ(mInput.GetRawPress(INPUT_COUNT), 0.0f);
    EXPECT_EQ(mInput.GetRawPress(INPUT_NULL), 0.0f);

    const std::vector<std::string> expected = {
        "Cannot get keyboard press of value: 5",
        "Cannot get moue press of value: -1",
        "Cannot get moue press of value: 10",
        "Cannot get gamepad press of value: 10",
        "Cannot get keyboard command of value: 116",
        "QVInput::RegisterTextCommand() bad input: -1",
    };
    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(reports[i].text.GetStd(), expected[i]);
        EXPECT_EQ(reports[i].siteKey.GetStd().rfind("QVInput_", 0), 0u) << reports[i].siteKey.c_str();
    }

    // Without focus the keyboard reads 0 before the range is looked at; the mouse reports first.
    SetFocus(false);
    EXPECT_EQ(mInput.GetKeyboardPress(5), 0.0f);
    EXPECT_EQ(mInput.GetMousePress(-1), 0.0f);
    EXPECT_EQ(mReports.GetCount(), expected.size() + 1);
}

TEST_F(QVInputTest, CurrentPressPrefersKeyboardThenGamepadThenMouse)
{
    EXPECT_EQ(mInput.GetCurrentPress(), INPUT_NULL);
    mInput.RegisterKeyboardMouseState(QV_VK_LBUTTON, true);
    mInput.RegisterKeyboardMouseState(QV_VK_RBUTTON, true);
    EXPECT_EQ(mInput.GetCurrentPress(), MOUSE_BUTTON_R) << "within a range the highest value wins";
    mInput.RegisterKeyboardMouseState('B', true);
    mInput.RegisterKeyboardMouseState('A', true);
    EXPECT_EQ(mInput.GetCurrentPress(), KEY_B);
    // A wheel notch is not a press above 0.75 when it is small.
    mInput.RegisterKeyboardMouseState('B', false);
    mInput.RegisterKeyboardMouseState('A', false);
    mInput.RegisterKeyboardMouseState(QV_VK_LBUTTON, false);
    mInput.RegisterKeyboardMouseState(QV_VK_RBUTTON, false);
    mInput.BeginFrame(); // released presses still count in the frame they were made in
    mInput.SetWheel(0.5f);
    EXPECT_EQ(mInput.GetCurrentPress(), INPUT_NULL);
}

TEST_F(QVInputTest, TypedTextAndCommandsLastOneFrame)
{
    mInput.BeginFrame();
    mInput.AddCharacter('h');
    mInput.AddCharacter(0x169); // only the low byte is kept
    mInput.RegisterTextCommand(QV_VK_BACK);
    mInput.RegisterTextCommand(QV_VK_OEM_3);
    mInput.SetPasteRequest();
    EXPECT_EQ(mInput.GetText().GetStd(), std::string("h\x69"));
    EXPECT_TRUE(mInput.GetKeyboardCommand(KEY_BACKSPACE));
    EXPECT_TRUE(mInput.GetKeyboardCommand(KEY_TILDE));
    EXPECT_FALSE(mInput.GetKeyboardCommand(KEY_ENTER));
    EXPECT_TRUE(mInput.GetPasteRequest());

    mInput.BeginFrame();
    EXPECT_TRUE(mInput.GetText().GetStd().empty());
    EXPECT_FALSE(mInput.GetKeyboardCommand(KEY_BACKSPACE));
    EXPECT_FALSE(mInput.GetPasteRequest());
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVInputTest, MousePositionIsCentredWithYUp)
{
    mInput.SetMousePosition(QVVector(0.5f, 0.5f, 0.0f));
    const QVVector centre = mInput.GetMousePosition();
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
    EXPECT_EQ(centre.z, 1.0f);
    mInput.SetMousePosition(QVVector(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(mInput.GetMousePosition().x, -0.5f);
    EXPECT_EQ(mInput.GetMousePosition().y, 0.5f);
}

// Options come from the current context: numbers are taken, anything else leaves the value;
// the pixel position scales by the current context's view resolution.
TEST_F(QVInputTest, OptionsAndPixelPositionComeFromTheCurrentContext)
{
    QVLogCapture log;
    QVOptionsContext context;
    QVScopedCurrentContext current(&context);
    mInput.BeginFrame();
    EXPECT_FLOAT_EQ(mInput.GetControllerDeadZone(), 0.2f);
    EXPECT_FLOAT_EQ(mInput.GetMouseSmoothingFactor(), 1.0f);

    context.SetOptions("Options.ControllerDeadZone = 0.35; Options.MouseSmoothingFactor = 0");
    mInput.BeginFrame();
    EXPECT_FLOAT_EQ(mInput.GetControllerDeadZone(), 0.35f);
    EXPECT_FLOAT_EQ(mInput.GetMouseSmoothingFactor(), 0.0f);

    context.SetOptions("Options.ControllerDeadZone = '0.5'; Options.MouseSmoothingFactor = true");
    mInput.BeginFrame();
    EXPECT_FLOAT_EQ(mInput.GetControllerDeadZone(), 0.35f);
    EXPECT_FLOAT_EQ(mInput.GetMouseSmoothingFactor(), 0.0f);

    context.SetOptions("Options.ResolutionWidth = 800; Options.ResolutionHeight = 600");
    context.UpdateViewSize();
    mInput.SetMousePosition(QVVector(0.25f, 0.5f, 0.0f));
    const QVVector pixels = mInput.GetMousePixelPosition();
    EXPECT_FLOAT_EQ(pixels.x, 200.0f);
    EXPECT_FLOAT_EQ(pixels.y, 300.0f);
    EXPECT_FLOAT_EQ(pixels.z, 0.0f);
}

// Smoothing follows the target by k = remap(factor, 0..1 -> 1..0.1) x dt x 60 per frame; the
// movement is measured per 1/90 s. Factor 1 (the default): a tenth of the way at 60 frames.
TEST_F(QVSteppedInputTest, MouseSmoothingWithTheDefaultFactor)
{
    const double dt = 1.0 / 60.0;
    Frame(dt, 3.0f, -6.0f); // velocity (2, -4): 3 counts in 1/60 s are 2 per 1/90 s
    EXPECT_NEAR(mpInput->GetMouseMovementOutput().x, 0.2f, 1e-4f);
    EXPECT_NEAR(mpInput->GetMouseMovementOutput().y, -0.4f, 1e-4f);
    EXPECT_NEAR(mpInput->GetMousePress(MOUSE_RIGHT), 0.2f, 1e-4f);
    EXPECT_NEAR(mpInput->GetMousePress(MOUSE_BACK), 0.4f, 1e-4f);
    EXPECT_EQ(mpInput->GetMousePress(MOUSE_LEFT), 0.0f);
    EXPECT_EQ(mpInput->GetMousePress(MOUSE_FORWARD), 0.0f);

    // No movement: the smoothed value keeps closing a tenth of the remaining gap.
    Frame(dt, 0.0f, 0.0f);
    EXPECT_NEAR(mpInput->GetMouseMovementOutput().x, 0.18f, 1e-4f);
    EXPECT_NEAR(mpInput->GetMouseMovementOutput().y, -0.36f, 1e-4f);
    EXPECT_EQ(mpInput->GetMouseMovementThisFrame().x, 0.0f) << "raw counts last one frame";

    // A long frame closes the gap at once (k is at most 1) and leaves nothing to follow.
    Frame(0.5, 0.0f, 0.0f);
    EXPECT_NEAR(mpInput->GetMouseMovementOutput().x, 2.0f - 0.38f, 1e-4f);
    Frame(dt, 0.0f, 0.0f);
    EXPECT_NEAR(mpInput->GetMouseMovementOutput().x, 0.0f, 1e-5f);
}

TEST_F(QVSteppedInputTest, MouseWithoutSmoothingAndWithoutTime)
{
    QVLogCapture log;
    QVOptionsContext context;
    QVScopedCurrentContext current(&context);
    context.SetOptions("Options.MouseSmoothingFactor = 0");
    Frame(1.0 / 60.0, -3.0f, 1.5f);
    EXPECT_NEAR(mpInput->GetMousePress(MOUSE_LEFT), 2.0f, 1e-4f);
    EXPECT_NEAR(mpInput->GetMousePress(MOUSE_FORWARD), 1.0f, 1e-4f);

    // A frame of no time: nothing moves the target, and the output is that (zero) velocity.
    Frame(0.0, 30.0f, 30.0f);
    EXPECT_EQ(mpInput->GetMouseMovementOutput().x, 0.0f);
    EXPECT_EQ(mpInput->GetMouseMovementOutput().y, 0.0f);
}

// The gamepad through a virtual controller: detection, triggers, sticks with the dead zone,
// the gamepad-in-use flag, focus, and the vibration of the detected gamepad.
TEST_F(QVInputTest, GamepadThroughAVirtualController)
{
    QVLogCapture log;
    QVVirtualGamepad pad;
    ASSERT_TRUE(pad.IsPlugged()) << SDL_GetError();
    mInput.DetectGamepads();
    EXPECT_EQ(mInput.GetGamepadIndex(), 0);
    EXPECT_EQ(log.Count("XInput Controller 0 connected: Yes"), 1);
    EXPECT_EQ(log.Count("XInput Controller 1 connected: No"), 1);
    EXPECT_EQ(log.Count("XInput Controller 3 connected: No"), 1);
    // What sits in the slot, by the name the system gives it.
    EXPECT_EQ(log.Count(std::string("Gamepad in slot 0: ") + QVVirtualGamepad::kName), 1);
    EXPECT_EQ(log.Count("No gamepad found"), 0);

    // At rest: nothing pressed, the sticks read 0 and the gamepad is not in use. (The virtual
    // controller's triggers rest at the bottom of SDL's axis range.)
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    mInput.Update();
    EXPECT_EQ(mInput.GetPress(GAMEPAD_TRIGGER_LEFT), 0.0f);
    EXPECT_EQ(mInput.GetLeftStick().x, 0.0f);
    EXPECT_EQ(mInput.GetLeftStick().y, 0.0f);
    EXPECT_FALSE(mInput.IsGamepadInUse());

    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad.SetButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, true);
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768 + 400); // a light pull
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 4000);      // inside the dead zone
    pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, -19661);   // 60 % up
    mInput.Update();
    EXPECT_EQ(mInput.GetPress(GAMEPAD_BUTTON_A), 1.0f);
    EXPECT_EQ(mInput.GetPress(GAMEPAD_JOYSTICK_1_PRESS), 1.0f);
    EXPECT_EQ(mInput.GetPress(GAMEPAD_BUTTON_B), 0.0f);
    EXPECT_EQ(mInput.GetPress(GAMEPAD_TRIGGER_LEFT), 1.0f) << "triggers read 1 however light the pull";
    EXPECT_GT(mInput.GetLeftTrigger(), 0.0f);
    EXPECT_LT(mInput.GetLeftTrigger(), 0.05f);
    EXPECT_EQ(mInput.GetPress(GAMEPAD_JOYSTICK_1_RIGHT), 0.0f);
    EXPECT_NEAR(mInput.GetPress(GAMEPAD_JOYSTICK_2_UP), 0.5f, 1e-3f) << "(0.6 - 0.2) / (1 - 0.2)";
    EXPECT_EQ(mInput.GetPress(GAMEPAD_JOYSTICK_2_DOWN), 0.0f);
    EXPECT_TRUE(mInput.IsGamepadInUse());

    // A keyboard key wins over a gamepad button; without focus the gamepad still reads.
    mInput.RegisterKeyboardMouseState('A', true);
    EXPECT_EQ(mInput.GetCurrentPress(), KEY_A);
    SetFocus(false);
    EXPECT_EQ(mInput.GetCurrentPress(), GAMEPAD_JOYSTICK_1_PRESS) << "the highest gamepad action held";
    SetFocus(true);

    // Only a mouse movement on both axes hands control back to the mouse.
    mInput.BeginFrame();
    mInput.AddMouseMovement(5.0f, 0.0f);
    mInput.Update();
    EXPECT_TRUE(mInput.IsGamepadInUse());
    mInput.BeginFrame();
    mInput.AddMouseMovement(5.0f, 1.0f);
    mInput.Update();
    EXPECT_FALSE(mInput.IsGamepadInUse());

    QVSetVibration(0.5f, 2.0f);
    EXPECT_EQ(pad.GetLowMotor(), 32767);
    EXPECT_EQ(pad.GetHighMotor(), 65535) << "speeds are limited to 0..1";
}

// A gamepad button pressed and released between two frames' polls reads as pressed for one
// frame, as a key does; a button held reads as long as it is held.
TEST_F(QVInputTest, AGamepadButtonTappedBetweenTwoPollsCountsOnce)
{
    QVVirtualGamepad pad;
    ASSERT_TRUE(pad.IsPlugged()) << SDL_GetError();
    mInput.DetectGamepads();
    ASSERT_EQ(mInput.GetGamepadIndex(), 0);
    mInput.Update();

    for (const auto& [button, action] : {std::pair{SDL_CONTROLLER_BUTTON_A, GAMEPAD_BUTTON_A},
                                         std::pair{SDL_CONTROLLER_BUTTON_START, GAMEPAD_BUTTON_START},
                                         std::pair{SDL_CONTROLLER_BUTTON_DPAD_UP, GAMEPAD_CROSS_UP}})
    {
        SCOPED_TRACE(action);
        mInput.BeginFrame();
        pad.SetButton(button, true);
        pad.SetButton(button, false);
        mInput.Update();
        EXPECT_EQ(mInput.GetPress(action), 1.0f);
        EXPECT_EQ(mInput.GetTap(action, "a"), 1.0f);
        mInput.BeginFrame();
        mInput.Update();
        EXPECT_EQ(mInput.GetPress(action), 0.0f) << "once";
    }
    pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    for (int frame = 0; frame < 3; ++frame)
    {
        mInput.BeginFrame();
        mInput.Update();
        EXPECT_EQ(mInput.GetPress(GAMEPAD_BUTTON_B), 1.0f) << frame;
    }
    pad.SetButton(SDL_CONTROLLER_BUTTON_B, false);
    mInput.BeginFrame();
    mInput.Update();
    EXPECT_EQ(mInput.GetPress(GAMEPAD_BUTTON_B), 0.0f);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// Vibration drives the gamepad that was detected, wherever it sits, and stops with the input.
TEST_F(QVInputTest, VibrationDrivesTheDetectedGamepad)
{
    QVLogCapture log;
    auto first = std::make_unique<QVVirtualGamepad>();
    QVVirtualGamepad second;
    ASSERT_TRUE(first->IsPlugged() && second.IsPlugged()) << SDL_GetError();
    QVInput probe;
    probe.DetectGamepads(); // both plugged: slots 0 and 1
    first.reset();          // slot 0 is empty from now on

    {
        QVInput input;
        input.DetectGamepads();
        EXPECT_EQ(input.GetGamepadIndex(), 1);
        EXPECT_EQ(log.Count("XInput Controller 0 connected: No"), 1);
        EXPECT_EQ(log.Count("XInput Controller 1 connected: Yes"), 2);

        QVSetVibration(0.25f, 1.0f);
        EXPECT_EQ(second.GetRumbleCount(), 1);
        EXPECT_EQ(second.GetLowMotor(), 16383);
        EXPECT_EQ(second.GetHighMotor(), 65535);

        // Detecting again stops the motors of the gamepad found.
        input.DetectGamepads();
        EXPECT_EQ(second.GetLowMotor(), 0);
        EXPECT_EQ(second.GetHighMotor(), 0);
        QVSetVibration(1.0f, 0.5f);
        EXPECT_EQ(second.GetLowMotor(), 65535);
    }
    EXPECT_EQ(second.GetLowMotor(), 0) << "the input's end stops its gamepad";
    EXPECT_EQ(second.GetHighMotor(), 0);

    // No gamepad at all: nothing to drive and nothing reported; the log says there is none.
    second.Unplug();
    QVInput alone;
    alone.DetectGamepads();
    EXPECT_EQ(alone.GetGamepadIndex(), -1);
    EXPECT_EQ(log.Count("No gamepad found"), 1);
    QVSetVibration(1.0f, 1.0f);
    alone.Update();
    EXPECT_EQ(alone.GetPress(GAMEPAD_BUTTON_A), 0.0f);
    EXPECT_EQ(mReports.GetCount(), 0u);
}
