#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVTimer.h"
#include "runtime/text/QVString.h"
#include "shell/QVInputAction.h"

#include <cstdint>
#include <unordered_map>

// Keyboard, mouse and gamepad as one flat set of 140 actions (QVInputAction), each read as a
// float press that is 0 when idle. On top of the raw presses: claims (a consumer takes a press
// so nobody else sees it until it is released), taps (a press seen once per named owner), the
// text typed this frame, editing keys as text commands, a smoothed mouse movement and one
// gamepad.
//
// A frame: BeginFrame (main routine) -> the message pump feeds keys, buttons, movement,
// characters and the position -> Update (end-of-frame device work) -> consumers read. Main
// thread only; no lock.
class QVInput : public QVRefObject
{
public:
    QVInput();
    // Stops the vibration of the gamepad in use.
    ~QVInput() override;

    // --- the script interface ---

    // The raw press; 0 while the action is claimed.
    float GetPress(int32_t inAction) const;
    // The press once per owner per press: an owner that took it reads 0 until the action was
    // released for one BeginFrame; a claimed action reads 0 for everybody.
    float GetTap(int32_t inAction, const char* inOwner);
    // Hides the press from GetPress and GetTap until the action reads 0.
    void ClaimPress(int32_t inAction);
    // The action pressed above 0.75: a keyboard key wins over a gamepad control, which wins over
    // a mouse action; within a range the highest value wins. INPUT_NULL when none is.
    int32_t GetCurrentPress() const;
    // Reports a value outside the device's range and reads 0. Keyboard and mouse read 0 while
    // the window lacks focus; the gamepad does not need focus.
    float GetKeyboardPress(int32_t inAction) const;
    float GetMousePress(int32_t inAction) const;
    float GetGamepadPress(int32_t inAction) const;
    static bool IsKeyboardAction(int32_t inAction);
    static bool IsMouseAction(int32_t inAction);
    static bool IsGamepadAction(int32_t inAction);
    // The text typed this frame.
    const QVString& GetText() const { return mTypedText; }
    // (x - 0.5, y - 0.5, 1) of the normalised position: the client area's centre is 0, y up.
    QVVector GetMousePosition() const;
    // The normalised position times the current context's view resolution.
    QVVector GetMousePixelPosition() const;
    // True while the game wants a visible, free cursor; false for mouse-look.
    void SetMouseModeCursor(bool inOn) { mMouseModeCursor = inOn; }
    // End-of-frame device work: the gamepad poll, the mouse smoothing, the gamepad-in-use flag.
    void Update();

    // --- the engine's side ---

    // Start of frame, before the pump: clears the per-frame values, releases the taps and claims
    // of actions that read 0 and reads the options.
    void BeginFrame();
    // Finds the first connected gamepad of the four slots and logs each slot; stops the found
    // gamepad's vibration. Gamepads plugged in later are found when this runs again.
    void DetectGamepads();
    // GetGamepadPress, GetMousePress or GetKeyboardPress by range; 0 outside 0..139.
    float GetRawPress(int32_t inAction) const;
    // The key arrived as an editing command this frame (console and text fields).
    bool GetKeyboardCommand(int32_t inAction) const;
    // The held state of a key or mouse button from raw input; Num Lock and keys without an
    // action are ignored. A press reads 1 until the next BeginFrame even when its release came
    // in the same frame, so a tap shorter than a frame is never lost.
    void RegisterKeyboardMouseState(uint32_t inVirtualKey, bool inDown);
    // Marks the key's action as an editing command of this frame.
    void RegisterTextCommand(uint32_t inVirtualKey);
    // Appends the low 8 bits of a character message to the typed text.
    void AddCharacter(uint64_t inCharacter);
    // Reads "ControllerDeadZone" (default 0.2) and "MouseSmoothingFactor" (default 1) from the
    // current context's options; a value is taken only when it is a number.
    void LoadOptions();

    // Raw mouse counts of this frame, x right and y up.
    void AddMouseMovement(float inX, float inY);
    // The wheel of this frame in notches; a later record replaces an earlier one.
    void SetWheel(float inNotches) { mWheel = inNotches; }
    // The position in the client area: x 0..1 from the left, y 0..1 from the bottom.
    void SetMousePosition(const QVVector& inPosition) { mMousePosition = inPosition; }
    const QVVector& GetNormalisedMousePosition() const { return mMousePosition; }
    // Control+V was pressed this frame.
    void SetPasteRequest() { mPasteRequest = true; }
    bool GetPasteRequest() const { return mPasteRequest; }
    bool GetMouseModeCursor() const { return mMouseModeCursor; }
    // The gamepad was used more recently than the mouse.
    bool IsGamepadInUse() const { return mGamepadInUse; }
    // The slot of the gamepad in use, -1 without one.
    int32_t GetGamepadIndex() const { return mGamepadIndex; }
    float GetControllerDeadZone() const { return mControllerDeadZone; }
    float GetMouseSmoothingFactor() const { return mMouseSmoothingFactor; }
    const QVVector& GetMouseMovementThisFrame() const { return mMouseMovement; }
    // The smoothed movement of this frame that MOUSE_FORWARD ... MOUSE_LEFT read.
    const QVVector& GetMouseMovementOutput() const { return mMouseOutput; }
    // The left and right sticks after the dead zone (x right, y up) and the triggers (0..1).
    QVVector GetLeftStick() const { return QVVector(mGamepad.mLeftX, mGamepad.mLeftY, 0.0f); }
    QVVector GetRightStick() const { return QVVector(mGamepad.mRightX, mGamepad.mRightY, 0.0f); }
    float GetLeftTrigger() const { return mGamepad.mLeftTrigger; }
    float GetRightTrigger() const { return mGamepad.mRightTrigger; }
    const QVTimer& GetTimer() const { return mTimer; }

private:
    struct GamepadState
    {
        bool mButtonA = false;
        bool mButtonB = false;
        bool mButtonX = false;
        bool mButtonY = false;
        bool mStart = false;
        bool mBack = false;
        bool mLeftShoulder = false;
        bool mRightShoulder = false;
        bool mPadUp = false;
        bool mPadDown = false;
        bool mPadLeft = false;
        bool mPadRight = false;
        float mLeftTrigger = 0.0f;
        float mRightTrigger = 0.0f;
        float mLeftX = 0.0f;
        float mLeftY = 0.0f;
        bool mLeftPressed = false;
        float mRightX = 0.0f;
        float mRightY = 0.0f;
        bool mRightPressed = false;
    };

    void PollGamepad();
    void SmoothMouse();
    void UpdateGamepadInUse();
    static bool IsInRange(int32_t inAction) { return static_cast<uint32_t>(inAction) < INPUT_COUNT; }
    // Held now, or pressed at some time since the frame began.
    bool IsDown(int32_t inAction) const { return mHeld[inAction] || mPressedThisFrame[inAction]; }

    std::unordered_map<QVEnum, bool> mTaps[INPUT_COUNT];
    bool mClaimed[INPUT_COUNT] = {};
    bool mTextCommands[INPUT_COUNT] = {};
    bool mHeld[INPUT_COUNT] = {};
    bool mPressedThisFrame[INPUT_COUNT] = {};
    bool mPasteRequest = false;
    float mControllerDeadZone = 0.2f;
    int32_t mGamepadIndex = -1;
    GamepadState mGamepad;
    QVVector mMouseTarget;
    QVVector mMouseSmoothed;
    QVVector mMouseMovement;
    QVVector mMouseOutput;
    float mMouseSmoothingFactor = 1.0f;
    QVVector mMousePosition;
    float mWheel = 0.0f;
    QVString mTypedText;
    bool mMouseModeCursor = true;
    QVTimer mTimer;
    bool mGamepadInUse = false;
};

// Sets the motor speeds (0..1) of the gamepad the input found (bound for scripts as
// Input.SetVibration); nothing happens while no gamepad was found.
void QVSetVibration(float inLeftSpeed, float inRightSpeed);
