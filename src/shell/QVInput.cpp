/*
 * Turns keys, mouse movement and gamepad state into one press value per action, and shares each
 * press out among its readers through taps and claims. A frame starts with BeginFrame, which
 * clears what the last frame gathered; the Register and Add methods then collect new events, and
 * Update polls the gamepad and smooths the mouse movement collected so far. Reads go through
 * GetRawPress, which picks the device by the action's range, while GetPress and GetTap also
 * respect claims. The vibration slot is shared by the whole file, so QVSetVibration works without
 * an input object.
 */
#include "shell/QVInput.h"

#include "runtime/context/QVContext.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVSystem_Windows.h"

#include "platform/gamepad/QVOSGamepad.h"
#include "platform/window/QVOSWindowMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The gamepad slot that SetVibration drives: the one the input found, -1 before any was found.
int32_t sVibrationIndex = -1;

// Stands between the window's raw mouse counts and a press value: movement per 1/90 s.
constexpr float QV_MOUSE_RATE = 90.0f;
// The mouse smoothing is tuned for frames of 1/60 s.
constexpr float QV_SMOOTHING_RATE = 60.0f;
// The comparison is strict: a stick at exactly 0.75 does not count as a current press.
constexpr float QV_CURRENT_PRESS_THRESHOLD = 0.75f;

QVString FormatValue(const char* inText, int32_t inValue)
{
    // Long enough for the longest 32-bit value, "-2147483648", which takes 11 characters and the
    // terminator.
    char number[16];
    std::snprintf(number, sizeof(number), "%d", inValue);
    return QVString(inText) + number;
}

// Options[inName] of the calling thread's current context; empty without a context.
QVScriptVar GetCurrentOption(const char* inName)
{
    const QVContext* context = QVContext::GetCurrentContext();
    return context ? context->GetOption(inName) : QVScriptVar();
}

// A negative slot means no gamepad and is ignored, so callers pass their index on without checking
// it.
void SetMotors(int32_t inUserIndex, float inLeftSpeed, float inRightSpeed)
{
    if (inUserIndex < 0)
        return;
    // Speeds outside 0..1 would not fit the motor word; NaN counts as 0.
    auto toMotor = [](float inSpeed) {
        // NaN is tested apart because clamp would let it through, and converting NaN to an integer
        // is undefined.
        const float speed = std::isnan(inSpeed) ? 0.0f : std::clamp(inSpeed, 0.0f, 1.0f);
        // The fraction is cut off: 0.5 gives 32767, and 1 gives the full 65535.
        return static_cast<uint16_t>(speed * 65535.0f);
    };
    QVOSGamepad::SetVibration(inUserIndex, toMotor(inLeftSpeed), toMotor(inRightSpeed));
}
} // namespace

QVInput::QVInput() = default;

QVInput::~QVInput()
{
    SetMotors(mGamepadIndex, 0.0f, 0.0f);
}

// --- presses ---

float QVInput::GetPress(int32_t inAction) const
{
    // The range test guards the array access. A claimed action reads 0 here while GetRawPress
    // still sees it, which is how BeginFrame can tell when it is released.
    if (IsInRange(inAction) && mClaimed[inAction])
        return 0.0f;
    return GetRawPress(inAction);
}

// Gives each owner a press once. If one owner reads 1, its next call gets 0, while another owner
// still gets its own 1. Calls with a null owner share the empty name.
float QVInput::GetTap(int32_t inAction, const char* inOwner)
{
    if (!IsInRange(inAction))
        return 0.0f;
    const float press = GetRawPress(inAction);
    // An owner's first call adds an entry that is not taken; later calls find the same entry, and
    // the reference lets the code below mark it.
    bool& taken = mTaps[inAction].try_emplace(QVEnum(inOwner ? inOwner : ""), false).first->second;
    if (taken || mClaimed[inAction])
        return 0.0f;
    // Asking while the action reads 0 uses nothing up, so an owner can poll every frame and still
    // get the next press.
    if (press > 0.0f)
        taken = true;
    return press;
}

// Hides the press from GetPress and GetTap for everyone, the claimer included, so read the value
// before claiming it. The claim ends at a new key press or once BeginFrame reads the action as 0.
void QVInput::ClaimPress(int32_t inAction)
{
    if (IsInRange(inAction))
        mClaimed[inAction] = true;
}

// Finds one action that is pressed now, claimed or not, or INPUT_NULL when nothing passes the
// threshold.
int32_t QVInput::GetCurrentPress() const
{
    int32_t current = INPUT_NULL;
    auto scan = [&](int32_t inFirst, int32_t inLast) {
        for (int32_t action = inFirst; action <= inLast; ++action)
        {
            if (GetRawPress(action) > QV_CURRENT_PRESS_THRESHOLD)
                current = action;
        }
    };
    // Later matches overwrite earlier ones, so the order of the scans is a priority: keyboard over
    // gamepad over mouse, and the highest action number within a group.
    scan(QV_FIRST_MOUSE_ACTION, QV_LAST_MOUSE_ACTION);
    scan(QV_FIRST_GAMEPAD_ACTION, QV_LAST_GAMEPAD_ACTION);
    scan(QV_FIRST_KEYBOARD_ACTION, QV_LAST_KEYBOARD_ACTION);
    return current;
}

float QVInput::GetKeyboardPress(int32_t inAction) const
{
    // Without focus every key reads 0, so a BeginFrame in that time also drops the taps and claims
    // on keys still held.
    if (!QVGetWindowFocusFlag())
        return 0.0f;
    if (!IsKeyboardAction(inAction))
    {
        QV_REPORT_ERROR(FormatValue("Cannot get keyboard press of value: ", inAction));
        return 0.0f;
    }
    auto either = [this](QVInputAction inLeft, QVInputAction inRight) {
        return IsDown(inLeft) || IsDown(inRight) ? 1.0f : 0.0f;
    };
    // The sideless modifiers are worked out from their left and right keys; one side is enough.
    switch (inAction)
    {
    case KEY_CONTROL: return either(KEY_LCONTROL, KEY_RCONTROL);
    case KEY_SHIFT: return either(KEY_LSHIFT, KEY_RSHIFT);
    case KEY_ALT: return either(KEY_LALT, KEY_RALT);
    default: return IsDown(inAction) ? 1.0f : 0.0f;
    }
}

float QVInput::GetMousePress(int32_t inAction) const
{
    if (!IsMouseAction(inAction))
    {
        QV_REPORT_ERROR(FormatValue("Cannot get moue press of value: ", inAction));
        return 0.0f;
    }
    if (!QVGetWindowFocusFlag())
        return 0.0f;
    switch (inAction)
    {
    case MOUSE_WHEEL_DELTA: return mWheel;
    // Each axis is split into two actions that are not negative: y = -0.3 reads 0.3 as MOUSE_BACK
    // and 0 as MOUSE_FORWARD. The values are not capped at 1.
    case MOUSE_FORWARD: return mMouseOutput.y > 0.0f ? mMouseOutput.y : 0.0f;
    case MOUSE_BACK: return mMouseOutput.y < 0.0f ? -mMouseOutput.y : 0.0f;
    case MOUSE_RIGHT: return mMouseOutput.x > 0.0f ? mMouseOutput.x : 0.0f;
    case MOUSE_LEFT: return mMouseOutput.x < 0.0f ? -mMouseOutput.x : 0.0f;
    default: return IsDown(inAction) ? 1.0f : 0.0f;
    }
}

// Reads the snapshot of the last PollGamepad. Unlike the keyboard and mouse, it does not depend on
// window focus.
float QVInput::GetGamepadPress(int32_t inAction) const
{
    if (!IsGamepadAction(inAction))
    {
        QV_REPORT_ERROR(FormatValue("Cannot get gamepad press of value: ", inAction));
        return 0.0f;
    }
    auto flag = [](bool inOn) { return inOn ? 1.0f : 0.0f; };
    auto positive = [](float inValue) { return inValue > 0.0f ? inValue : 0.0f; };
    auto negative = [](float inValue) { return inValue < 0.0f ? -inValue : 0.0f; };
    const GamepadState& pad = mGamepad;
    switch (inAction)
    {
    case GAMEPAD_BUTTON_A: return flag(pad.mButtonA);
    case GAMEPAD_BUTTON_B: return flag(pad.mButtonB);
    case GAMEPAD_BUTTON_X: return flag(pad.mButtonX);
    case GAMEPAD_BUTTON_Y: return flag(pad.mButtonY);
    case GAMEPAD_BUTTON_START: return flag(pad.mStart);
    case GAMEPAD_BUTTON_BACK: return flag(pad.mBack);
    // Triggers act as buttons: any pull reads 1.
    case GAMEPAD_TRIGGER_LEFT: return flag(pad.mLeftTrigger != 0.0f);
    case GAMEPAD_TRIGGER_RIGHT: return flag(pad.mRightTrigger != 0.0f);
    case GAMEPAD_SHOULDER_LEFT: return flag(pad.mLeftShoulder);
    case GAMEPAD_SHOULDER_RIGHT: return flag(pad.mRightShoulder);
    case GAMEPAD_CROSS_UP: return flag(pad.mPadUp);
    case GAMEPAD_CROSS_DOWN: return flag(pad.mPadDown);
    case GAMEPAD_CROSS_LEFT: return flag(pad.mPadLeft);
    case GAMEPAD_CROSS_RIGHT: return flag(pad.mPadRight);
    case GAMEPAD_JOYSTICK_1_UP: return positive(pad.mLeftY);
    case GAMEPAD_JOYSTICK_1_DOWN: return negative(pad.mLeftY);
    case GAMEPAD_JOYSTICK_1_LEFT: return negative(pad.mLeftX);
    case GAMEPAD_JOYSTICK_1_RIGHT: return positive(pad.mLeftX);
    case GAMEPAD_JOYSTICK_1_PRESS: return flag(pad.mLeftPressed);
    case GAMEPAD_JOYSTICK_2_UP: return positive(pad.mRightY);
    case GAMEPAD_JOYSTICK_2_DOWN: return negative(pad.mRightY);
    case GAMEPAD_JOYSTICK_2_LEFT: return negative(pad.mRightX);
    case GAMEPAD_JOYSTICK_2_RIGHT: return positive(pad.mRightX);
    default: return flag(pad.mRightPressed); // GAMEPAD_JOYSTICK_2_PRESS
    }
}

bool QVInput::IsKeyboardAction(int32_t inAction)
{
    // One unsigned comparison checks both ends: an action just below the first gives -1, which
    // wraps to 4294967295 and fails.
    return static_cast<uint32_t>(inAction - QV_FIRST_KEYBOARD_ACTION) <=
           static_cast<uint32_t>(QV_LAST_KEYBOARD_ACTION - QV_FIRST_KEYBOARD_ACTION);
}

bool QVInput::IsMouseAction(int32_t inAction)
{
    // Accepts 0 up to the last mouse action; a negative action wraps to a large number and fails.
    return static_cast<uint32_t>(inAction) <= static_cast<uint32_t>(QV_LAST_MOUSE_ACTION);
}

bool QVInput::IsGamepadAction(int32_t inAction)
{
    return static_cast<uint32_t>(inAction - QV_FIRST_GAMEPAD_ACTION) <=
           static_cast<uint32_t>(QV_LAST_GAMEPAD_ACTION - QV_FIRST_GAMEPAD_ACTION);
}

// Ignores claims. Testing the range first keeps the device getters from reporting an error, so an
// action of no device quietly reads 0.
float QVInput::GetRawPress(int32_t inAction) const
{
    if (IsGamepadAction(inAction))
        return GetGamepadPress(inAction);
    if (IsMouseAction(inAction))
        return GetMousePress(inAction);
    if (IsKeyboardAction(inAction))
        return GetKeyboardPress(inAction);
    return 0.0f;
}

bool QVInput::GetKeyboardCommand(int32_t inAction) const
{
    if (!IsKeyboardAction(inAction))
    {
        QV_REPORT_ERROR(FormatValue("Cannot get keyboard command of value: ", inAction));
        return false;
    }
    return mTextCommands[inAction];
}

// --- the mouse position ---

QVVector QVInput::GetMousePosition() const
{
    // Moves the origin to the middle of the window: a fraction of 0.75 becomes 0.25, and 0.5
    // becomes 0.
    return QVVector(mMousePosition.x - 0.5f, mMousePosition.y - 0.5f, 1.0f);
}

QVVector QVInput::GetMousePixelPosition() const
{
    QVContext* context = QVContext::GetCurrentContext();
    const QVVector resolution = context ? context->GetResolution() : QVVector();
    // Depends on the calling thread's context: with a resolution 1920 wide, a fraction of 0.5
    // gives pixel 960.
    return mMousePosition.Times(resolution);
}

// --- what the pump feeds ---

void QVInput::RegisterKeyboardMouseState(uint32_t inVirtualKey, bool inDown)
{
    if (inVirtualKey == QV_VK_NUMLOCK)
        return;
    const QVInputAction action = QVGetInputActionOfVirtualKey(inVirtualKey);
    if (action == INPUT_NULL)
        return;
    // Compared with the state before this event, so repeated down events of a held key do not
    // count as new presses.
    if (inDown && !mHeld[action])
    {
        // A new press: it reads as pressed for the whole frame even when its release arrives
        // before the frame reads it, and a press that follows a release within one frame is
        // new for the owners of taps and claims too.
        mPressedThisFrame[action] = true;
        mTaps[action].clear();
        mClaimed[action] = false;
    }
    // A release changes only the held state; taps and claims stay until BeginFrame, so a short
    // press keeps its owners for the frame.
    mHeld[action] = inDown;
}

void QVInput::RegisterTextCommand(uint32_t inVirtualKey)
{
    const QVInputAction action = QVGetInputActionOfVirtualKey(inVirtualKey);
    if (action == INPUT_NULL)
    {
        QV_REPORT_ERROR(FormatValue("QVInput::RegisterTextCommand() bad input: ", action));
        return;
    }
    // Mouse buttons have an action but no text command, so they are passed over without a report.
    if (IsKeyboardAction(action))
        mTextCommands[action] = true;
}

void QVInput::AddCharacter(uint64_t inCharacter)
{
    // Only the low byte is kept: 0x141 is stored as 0x41.
    mTypedText += static_cast<char>(inCharacter & 0xFF);
}

void QVInput::AddMouseMovement(float inX, float inY)
{
    // Summed, because several movements can arrive before SmoothMouse reads the total.
    mMouseMovement.x += inX;
    mMouseMovement.y += inY;
}

// --- frames ---

void QVInput::BeginFrame()
{
    mTimer.Update();
    mTypedText = QVString();
    mMouseMovement = QVVector();
    mWheel = 0.0f;
    std::fill(std::begin(mTextCommands), std::end(mTextCommands), false);
    // Must come before the loop below, or a key pressed and released last frame would still read
    // as pressed and keep its taps.
    std::fill(std::begin(mPressedThisFrame), std::end(mPressedThisFrame), false);
    mPasteRequest = false;
    // A press lives until its action reads 0: only then may its owners tap it again.
    for (int32_t action = 0; action < INPUT_COUNT; ++action)
    {
        // Needs the raw value: GetPress gives 0 for a claimed action and would free it while still
        // held. Gamepad and mouse movement are judged by the last Update, as this frame's has not
        // run yet.
        if (GetRawPress(action) == 0.0f)
        {
            mTaps[action].clear();
            mClaimed[action] = false;
        }
    }
    // Read again each frame, so a changed option takes effect without a restart.
    LoadOptions();
}

void QVInput::LoadOptions()
{
    const QVScriptVar deadZone = GetCurrentOption("ControllerDeadZone");
    // A missing option, or one that is not a number, leaves the present value alone.
    if (deadZone.IsNumber())
        mControllerDeadZone = static_cast<float>(deadZone.AsDouble(mControllerDeadZone));
    const QVScriptVar smoothing = GetCurrentOption("MouseSmoothingFactor");
    if (smoothing.IsNumber())
        mMouseSmoothingFactor = static_cast<float>(smoothing.AsDouble(mMouseSmoothingFactor));
}

void QVInput::Update()
{
    // Polled first, because UpdateGamepadInUse decides by the fresh stick values.
    PollGamepad();
    SmoothMouse();
    UpdateGamepadInUse();
}

void QVInput::PollGamepad()
{
    if (mGamepadIndex < 0)
        return;
    // Cleared before the query, so a gamepad that stops answering reads as released. The slot is
    // kept, and polling picks it up again once it answers.
    mGamepad = GamepadState();
    QVOSGamepadState state;
    if (!QVOSGamepad::GetState(mGamepadIndex, state))
        return;

    auto stick = [this](int16_t inRawX, int16_t inRawY, float& outX, float& outY) {
        const float x = QVRemapClamped(static_cast<float>(inRawX), -32768.0f, 32767.0f, -1.0f, 1.0f);
        const float y = QVRemapClamped(static_cast<float>(inRawY), -32768.0f, 32767.0f, -1.0f, 1.0f);
        const float magnitude = std::sqrt(x * x + y * y);
        // A centred stick has no direction, and the division by the length below would be 0 / 0.
        if (magnitude == 0.0f)
        {
            outX = 0.0f;
            outY = 0.0f;
            return;
        }
        // The dead zone is cut from the length only, so the direction stays as pushed.
        const float scaled = QVRemapClamped(magnitude, mControllerDeadZone, 1.0f, 0.0f, 1.0f);
        // With a dead zone of 0.2, a push of (0.3, 0.4) has length 0.5, which scales to 0.375 and
        // gives (0.225, 0.3). Lengths above 1, as in the corners, come out as 1.
        outX = x * scaled / magnitude;
        outY = y * scaled / magnitude;
    };
    stick(state.thumbLX, state.thumbLY, mGamepad.mLeftX, mGamepad.mLeftY);
    stick(state.thumbRX, state.thumbRY, mGamepad.mRightX, mGamepad.mRightY);

    auto button = [&state](uint16_t inBit) { return (state.buttons & inBit) != 0; };
    mGamepad.mButtonA = button(QV_GAMEPAD_A);
    mGamepad.mButtonB = button(QV_GAMEPAD_B);
    mGamepad.mButtonX = button(QV_GAMEPAD_X);
    mGamepad.mButtonY = button(QV_GAMEPAD_Y);
    mGamepad.mStart = button(QV_GAMEPAD_START);
    mGamepad.mBack = button(QV_GAMEPAD_BACK);
    mGamepad.mLeftPressed = button(QV_GAMEPAD_LEFT_THUMB);
    mGamepad.mRightPressed = button(QV_GAMEPAD_RIGHT_THUMB);
    mGamepad.mPadUp = button(QV_GAMEPAD_DPAD_UP);
    mGamepad.mPadDown = button(QV_GAMEPAD_DPAD_DOWN);
    mGamepad.mPadLeft = button(QV_GAMEPAD_DPAD_LEFT);
    mGamepad.mPadRight = button(QV_GAMEPAD_DPAD_RIGHT);
    mGamepad.mLeftShoulder = button(QV_GAMEPAD_LEFT_SHOULDER);
    mGamepad.mRightShoulder = button(QV_GAMEPAD_RIGHT_SHOULDER);
    // An untouched trigger keeps the exact 0 of the reset, which GetGamepadPress relies on when it
    // treats any other value as pressed.
    if (state.leftTrigger != 0)
        mGamepad.mLeftTrigger = QVRemapClamped(static_cast<float>(state.leftTrigger), 0.0f, 255.0f, 0.0f, 1.0f);
    if (state.rightTrigger != 0)
        mGamepad.mRightTrigger = QVRemapClamped(static_cast<float>(state.rightTrigger), 0.0f, 255.0f, 0.0f, 1.0f);
}

void QVInput::SmoothMouse()
{
    // The input's own frame time, unclamped, so the smoothing follows the real frame length.
    const float dt = static_cast<float>(mTimer.GetRawDelta()) / static_cast<float>(mTimer.GetFrequency());
    QVVector velocity;
    if (dt > 0.0f)
        velocity = mMouseMovement.Times(1.0f / (dt * QV_MOUSE_RATE));
    const QVVector previous = mMouseSmoothed;
    // The target adds up all movement, and the smoothed position chases it, so smoothing delays
    // movement but does not lose it.
    mMouseTarget.Add(velocity);

    const float frames = dt * QV_SMOOTHING_RATE;
    if (frames > 0.0f)
    {
        // A factor of 0 follows the target at once (at 60 frames a second); 1 takes a tenth.
        const float k = std::min(1.0f, QVRemapClamped(mMouseSmoothingFactor, 0.0f, 1.0f, 1.0f, 0.1f) * frames);
        // At 60 frames a second a factor of 1 gives k = 0.1: a single movement of 10 puts out 1,
        // then 0.9, then 0.81. At 30 frames a second k doubles to 0.2. The cap at 1 prevents
        // overshooting the target.
        mMouseSmoothed = mMouseTarget.Times(k).Plus(mMouseSmoothed.Times(1.0f - k));
        mMouseOutput = mMouseSmoothed.Minus(previous);
    }
    else
    {
        // No time has passed, so the velocity is still zero and so is the output.
        mMouseSmoothed = mMouseTarget;
        mMouseOutput = velocity;
    }
}

void QVInput::UpdateGamepadInUse()
{
    if (mGamepadInUse)
    {
        // Only a real mouse movement hands control back: both axes must move.
        if (mMouseMovement.x != 0.0f && mMouseMovement.y != 0.0f)
            mGamepadInUse = false;
    }
    else if (mGamepad.mLeftX != 0.0f || mGamepad.mLeftY != 0.0f || mGamepad.mRightX != 0.0f ||
             mGamepad.mRightY != 0.0f)
    {
        // Only a stick outside its dead zone switches to the gamepad; buttons and triggers do not.
        mGamepadInUse = true;
    }
}

void QVInput::DetectGamepads()
{
    // Starts from no gamepad, so the method can be run again. PollGamepad never searches, so a
    // gamepad in another slot is taken up only by a new call.
    mGamepadIndex = -1;
    mGamepad = GamepadState();
    for (int32_t index = 0; index < QVOSGamepad::QV_MAX_GAMEPADS; ++index)
    {
        QVOSGamepadState state;
        const bool connected = QVOSGamepad::GetState(index, state);
        // The lowest connected slot wins; the loop goes on so that every slot is logged.
        if (connected && mGamepadIndex < 0)
            mGamepadIndex = index;
        QVLog::Write("XInput Controller ", index, " connected: ", connected ? "Yes" : "No");
        // The slots keep their Windows names; what sits in one is told by the name the system
        // gives it.
        if (connected)
            QVLog::Write("Gamepad in slot ", index, ": ", QVString(QVOSGamepad::GetName(index)));
    }
    if (mGamepadIndex < 0)
        QVLog::Write("No gamepad found");
    // Vibration goes to the gamepad in use, whichever slot it sits in.
    sVibrationIndex = mGamepadIndex;
    SetMotors(mGamepadIndex, 0.0f, 0.0f);
}

void QVSetVibration(float inLeftSpeed, float inRightSpeed)
{
    // Does nothing until DetectGamepads has found a gamepad, since the slot is -1 before that.
    SetMotors(sVibrationIndex, inLeftSpeed, inRightSpeed);
}
