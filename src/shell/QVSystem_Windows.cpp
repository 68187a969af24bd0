#include "shell/QVSystem_Windows.h"

#include "runtime/context/QVContext.h"
#include "runtime/core/QVErrorReporter.h"
#include "shell/QVInput.h"
#include "shell/QVMain.h"
#include "shell/QVSystemMessageDelegate.h"
#include "shell/QVWindowSize.h"

#include "platform/window/QVOSKeyMap.h"

namespace
{
// The window state of the main thread. The focus flag and the window handle are also read by
// other threads without a lock: plain values whose staleness does no harm.
void* sWindow = nullptr;
QVSystemMessageDelegate* sPumpingGame = nullptr;
bool sQuit = false;
bool sFocus = false;
bool sRawInputFailureReported = false;

QVOSMessage MakeMessage(uint32_t inMessage, uint64_t inFirst, int64_t inSecond)
{
    QVOSMessage message;
    message.message = inMessage;
    message.wParam = inFirst;
    message.lParam = inSecond;
    return message;
}

int64_t DefaultWindowProc(uint32_t inMessage, uint64_t inFirst, int64_t inSecond)
{
    QVOSWindow::DefaultProc(MakeMessage(inMessage, inFirst, inSecond));
    return 0;
}

void Dispatch(const QVOSMessage& inMessage)
{
    // The quit message belongs to the thread, not to a window: nothing receives it.
    if (inMessage.message == QV_WM_QUIT)
        return;
    QVWindowProc(sWindow, inMessage.message, inMessage.wParam, inMessage.lParam);
}

// The editing keys that text fields take as commands; they never produce characters.
bool IsTextCommandKey(uint64_t inKey)
{
    switch (inKey)
    {
    case QV_VK_BACK:
    case QV_VK_TAB:
    case QV_VK_RETURN:
    case QV_VK_END:
    case QV_VK_HOME:
    case QV_VK_LEFT:
    case QV_VK_UP:
    case QV_VK_RIGHT:
    case QV_VK_DOWN:
    case QV_VK_INSERT:
    case QV_VK_DELETE:
    case QV_VK_OEM_3:
        return true;
    default:
        return false;
    }
}

// The keyboard part of the pump; false when the message is dropped (neither translated nor
// dispatched).
bool PumpKeyboardMessage(const QVOSMessage& inMessage, QVSystemMessageDelegate& ioGame, QVInput& ioInput)
{
    switch (inMessage.message)
    {
    case QV_WM_KEYUP:
        if (inMessage.wParam == QV_VK_SNAPSHOT)
            ioGame.RequestScreenshot();
        return true;
    case QV_WM_KEYDOWN:
        if (IsTextCommandKey(inMessage.wParam))
        {
            ioInput.RegisterTextCommand(static_cast<uint32_t>(inMessage.wParam));
            return false;
        }
        if (inMessage.wParam == QV_VK_PAUSE || inMessage.wParam == QV_VK_CAPITAL || inMessage.wParam == QV_VK_ESCAPE)
            return false;
        // Control shortcuts type nothing; Control+V asks the text fields to paste.
        if (ioInput.GetKeyboardPress(KEY_CONTROL) > 0.0f)
        {
            if (inMessage.wParam == 'V')
                ioInput.SetPasteRequest();
            return false;
        }
        return true;
    case QV_WM_CHAR:
        ioInput.AddCharacter(inMessage.wParam);
        return true;
    default:
        return true;
    }
}

void PumpMouseMove(const QVOSMessage& inMessage, QVInput& ioInput)
{
    const float x = QVOSLowWord(inMessage.lParam);
    const float y = QVOSHighWord(inMessage.lParam);
    const QVVector client = QVGetClientSize();
    // A window without a client area has no position to give.
    if (client.x <= 0.0f || client.y <= 0.0f)
        return;
    ioInput.SetMousePosition(QVVector(x / client.x, 1.0f - y / client.y, 0.0f));
}

// While the debug interface owns the mouse, the game hears only its buttons' releases: a button
// pressed in play and let go over a debug window (or a click whose press reached the game in the
// frame before the window took the mouse) is released for the game too, so a weapon does not go
// on firing and its energy is not held up. No movement, position, press or wheel reaches it.
void ReadRawMouseReleases(const QVOSRawInput& inRecord, QVInput& ioInput)
{
    constexpr uint16_t kReleases = QV_RI_MOUSE_LEFT_BUTTON_UP | QV_RI_MOUSE_RIGHT_BUTTON_UP |
                                   QV_RI_MOUSE_MIDDLE_BUTTON_UP | QV_RI_MOUSE_BUTTON_4_UP | QV_RI_MOUSE_BUTTON_5_UP;
    if ((inRecord.buttonFlags & kReleases) == 0)
        return;
    QVOSRawInput releases = inRecord;
    releases.mouseFlags = QV_MOUSE_MOVE_ABSOLUTE;
    releases.lastX = 0;
    releases.lastY = 0;
    releases.buttonFlags = inRecord.buttonFlags & kReleases;
    QVReadRawMouse(releases, ioInput);
}

void PumpRawInput(const QVOSMessage& inMessage, QVInput& ioInput, bool inMouseAllowed, bool inKeyboardAllowed)
{
    switch (inMessage.raw.type)
    {
    case QVOSRawInputType::QV_RAW_MOUSE:
        if (inMouseAllowed)
            QVReadRawMouse(inMessage.raw, ioInput);
        else
            ReadRawMouseReleases(inMessage.raw, ioInput);
        break;
    case QVOSRawInputType::QV_RAW_KEYBOARD:
        // While the debug interface owns the keyboard the game still hears releases: a key held
        // when the console or the editor opened is let go for the game too, never held forever.
        if (inKeyboardAllowed || (inMessage.raw.keyFlags & QV_RI_KEY_BREAK) != 0)
            QVReadRawKeyboard(inMessage.raw, ioInput);
        break;
    default:
        // A raw-input message without a record: the read failed.
        if (!sRawInputFailureReported)
        {
            sRawInputFailureReported = true;
            QV_REPORT_ERROR("Failure to get raw input data");
        }
        break;
    }
}
} // namespace

bool QVCreateGameWindow(bool inFullscreen, bool inBorderless, int32_t inWidth, int32_t inHeight)
{
    // A report's box must never open under a hidden or captured cursor.
    QVErrorReporter::SetCursorReleaser(&QVReleaseCursor);
    // The contexts size their views from the window and the screen.
    QVContext::SetWindowSizeFunctions(&QVGetClientSize, &QVGetScreenSize);
    // A window as large as the screen moves left and up instead of hanging off its edges.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    if (!inFullscreen)
        QVOSWindow::GetScreenSize(screenWidth, screenHeight);
    const QVWindowPosition position = inFullscreen || screenWidth <= 0 || screenHeight <= 0
                                          ? QVWindowPosition{150, 75}
                                          : QVPlaceWindow({inWidth, inHeight}, {screenWidth, screenHeight});
    if (!QVOSWindow::Create("Tolvar", inFullscreen, inBorderless, position.mX, position.mY, inWidth, inHeight))
    {
        // Without a window there is nothing to show and no way to close the game: say why and
        // let the frame loop end at once, so the game still shuts down and closes its log.
        QV_REPORT_ERROR(QVString("Unable to create the game window: ") + QVOSWindow::GetLastError());
        QVReportStartupFailure("no game window");
        sWindow = nullptr;
        sQuit = true;
        return false;
    }
    sWindow = QVOSWindow::GetNativeHandle();
    // Showing a window activates it, and the window procedure hears of it at once.
    if (QVOSWindow::HasFocus())
        QVWindowProc(sWindow, QV_WM_ACTIVATE, QV_WA_ACTIVE, 0);
    QVRegisterRawInput();
    return true;
}

void QVClearGameWindow()
{
    sWindow = nullptr;
    QVOSWindow::Destroy();
}

void* QVGetGameWindow()
{
    return sWindow;
}

int64_t QVWindowProc(void* inWindow, uint32_t inMessage, uint64_t inFirst, int64_t inSecond)
{
    if (sPumpingGame && sPumpingGame->HandleWindowMessage(inWindow, inMessage, inFirst, inSecond) != 0)
        return 1;
    switch (inMessage)
    {
    case QV_WM_DESTROY:
        // The handle of a destroyed window must not be used again.
        sWindow = nullptr;
        sQuit = true;
        QVOSWindow::PostMessage(MakeMessage(QV_WM_QUIT, 0, 0));
        return 0;
    case QV_WM_ACTIVATE:
    {
        const uint32_t state = static_cast<uint32_t>(inFirst & 0xFFFF);
        if (state == QV_WA_ACTIVE || state == QV_WA_CLICKACTIVE)
            sFocus = true;
        else if (state == QV_WA_INACTIVE)
            sFocus = false;
        return DefaultWindowProc(inMessage, inFirst, inSecond);
    }
    case QV_WM_PAINT:
        return 0;
    case QV_WM_SYSKEYDOWN:
    case QV_WM_SYSKEYUP:
        // Alt+F4 quits; Alt and F10 alone must not open the window menu, which would swallow
        // the next keys.
        if (inFirst == QV_VK_F4)
        {
            sQuit = true;
            return DefaultWindowProc(inMessage, inFirst, inSecond);
        }
        return 0;
    default:
        return DefaultWindowProc(inMessage, inFirst, inSecond);
    }
}

bool QVPumpMessages(QVSystemMessageDelegate* inGame, QVInput* inInput, bool inMouseAllowed, bool inKeyboardAllowed)
{
    sPumpingGame = inGame;
    if (inGame && inInput)
    {
        QVOSMessage message;
        while (QVOSWindow::PeekMessage(message))
        {
            if (message.message == QV_WM_MOUSEMOVE && inMouseAllowed)
                PumpMouseMove(message, *inInput);
            else if (message.message == QV_WM_INPUT)
                PumpRawInput(message, *inInput, inMouseAllowed, inKeyboardAllowed);
            if (inKeyboardAllowed && !PumpKeyboardMessage(message, *inGame, *inInput))
                continue;
            QVOSWindow::TranslateMessage(message);
            Dispatch(message);
        }
    }
    sPumpingGame = nullptr;
    return sQuit;
}

void QVRegisterRawInput() {}

void QVReadRawMouse(const QVOSRawInput& inRecord, QVInput& ioInput)
{
    if (inRecord.mouseFlags == QV_MOUSE_MOVE_RELATIVE)
        ioInput.AddMouseMovement(static_cast<float>(inRecord.lastX), static_cast<float>(-inRecord.lastY));

    const bool swapped = QVOSWindow::AreMouseButtonsSwapped();
    const uint32_t leftKey = swapped ? QV_VK_RBUTTON : QV_VK_LBUTTON;
    const uint32_t rightKey = swapped ? QV_VK_LBUTTON : QV_VK_RBUTTON;
    const struct
    {
        uint16_t downFlag;
        uint16_t upFlag;
        uint32_t key;
    } buttons[] = {
        {QV_RI_MOUSE_LEFT_BUTTON_DOWN, QV_RI_MOUSE_LEFT_BUTTON_UP, leftKey},
        {QV_RI_MOUSE_RIGHT_BUTTON_DOWN, QV_RI_MOUSE_RIGHT_BUTTON_UP, rightKey},
        {QV_RI_MOUSE_MIDDLE_BUTTON_DOWN, QV_RI_MOUSE_MIDDLE_BUTTON_UP, QV_VK_MBUTTON},
        {QV_RI_MOUSE_BUTTON_4_DOWN, QV_RI_MOUSE_BUTTON_4_UP, QV_VK_XBUTTON1},
        {QV_RI_MOUSE_BUTTON_5_DOWN, QV_RI_MOUSE_BUTTON_5_UP, QV_VK_XBUTTON2},
    };
    for (const auto& button : buttons)
    {
        if (inRecord.buttonFlags & button.downFlag)
            ioInput.RegisterKeyboardMouseState(button.key, true);
        if (inRecord.buttonFlags & button.upFlag)
            ioInput.RegisterKeyboardMouseState(button.key, false);
    }
    // The last wheel record of a frame wins; records are not added up.
    if (inRecord.buttonFlags & QV_RI_MOUSE_WHEEL)
        ioInput.SetWheel(static_cast<float>(inRecord.wheelData) / static_cast<float>(QV_WHEEL_DELTA));
}

void QVReadRawKeyboard(const QVOSRawInput& inRecord, QVInput& ioInput)
{
    uint32_t key = inRecord.virtualKey;
    if (key == QV_VK_NONE)
        return;
    const bool extended = (inRecord.keyFlags & QV_RI_KEY_E0) != 0;
    if (key == QV_VK_SHIFT)
        key = QVOSMapScanCodeToVirtualKeyEx(inRecord.makeCode);
    if (key != QV_VK_PAUSE)
    {
        if (key == QV_VK_CONTROL)
            key = extended ? QV_VK_RCONTROL : QV_VK_LCONTROL;
        else if (key == QV_VK_MENU)
            key = extended ? QV_VK_RMENU : QV_VK_LMENU;
    }
    if (!extended)
    {
        // The keypad's keys while Num Lock is off arrive as navigation keys without the prefix.
        switch (key)
        {
        case QV_VK_CLEAR: key = QV_VK_NUMPAD0 + 5; break;
        case QV_VK_PRIOR: key = QV_VK_NUMPAD0 + 9; break;
        case QV_VK_NEXT: key = QV_VK_NUMPAD0 + 3; break;
        case QV_VK_END: key = QV_VK_NUMPAD0 + 1; break;
        case QV_VK_HOME: key = QV_VK_NUMPAD0 + 7; break;
        case QV_VK_LEFT: key = QV_VK_NUMPAD0 + 4; break;
        case QV_VK_UP: key = QV_VK_NUMPAD0 + 8; break;
        case QV_VK_RIGHT: key = QV_VK_NUMPAD0 + 6; break;
        case QV_VK_DOWN: key = QV_VK_NUMPAD0 + 2; break;
        case QV_VK_INSERT: key = QV_VK_NUMPAD0; break;
        case QV_VK_DELETE: key = QV_VK_DECIMAL; break;
        default: break;
        }
    }
    if (key == QV_VK_SNAPSHOT)
        return;
    ioInput.RegisterKeyboardMouseState(key, (inRecord.keyFlags & QV_RI_KEY_BREAK) == 0);
}

bool QVGetWindowFocusFlag()
{
    return sFocus;
}

bool QVGetQuitFlag()
{
    return sQuit;
}

void QVSetQuitFlag()
{
    sQuit = true;
}

void QVResetWindowFlags()
{
    sQuit = false;
    sFocus = false;
}

bool QVGetWindowHasFocus()
{
    return QVOSWindow::HasFocus();
}
