/*
 * Drives the game's window and message layer through an offscreen SDL window and checks what
 * reaches the input, the delegate, the cursor state and the error reports. One window is shared by
 * the whole suite: a test queues SDL events or window messages, runs them through QVPumpMessages
 * with Pump, then reads mInput, mDelegate or mReports. Input builds up over several pumps until
 * BeginFrame starts a new frame, so text, movement and short presses linger until then. The window
 * and its flags outlive the fixture object, so a test that closes the window has to call Reopen
 * before it ends.
 */
#include "shell/QVSystem_Windows.h"

#include "common/QVLogCapture.h"
#include "common/QVSDLTestEvents.h"
#include "common/QVTestSupport.h"
#include "runtime/core/QVErrorReporter.h"
#include "shell/QVInput.h"
#include "shell/QVSystemMessageDelegate.h"

#include "platform/os/QVOSQuitSignals.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Records what the window procedure offers the game and can consume one kind of message.
class QVRecordingDelegate : public QVSystemMessageDelegate
{
public:
    // The message is recorded before the decision, so a consumed message is counted too. Returning
    // 1 claims the message and keeps it from the window procedure; 0 lets it through.
    int HandleWindowMessage(void*, uint32_t inMessage, uint64_t, int64_t) override
    {
        mMessages.push_back(inMessage);
        return inMessage == mConsumed ? 1 : 0;
    }
    void RequestScreenshot() override { ++mScreenshots; }

    int Count(uint32_t inMessage) const
    {
        int count = 0;
        for (uint32_t message : mMessages)
            count += message == inMessage ? 1 : 0;
        return count;
    }

    std::vector<uint32_t> mMessages;
    // Starts at a message these tests do not post, so nothing they send is withheld until a test
    // names another one.
    uint32_t mConsumed = QV_WM_NULL;
    int mScreenshots = 0;
};

class QVSystemWindowsTest : public testing::Test
{
protected:
    // Makes the one window the tests share. The last argument 0 of setenv keeps a video driver
    // already chosen in the environment. The mouse and size tests count on the 320 x 200 client
    // area asked for here.
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        QVResetWindowFlags();
        ASSERT_TRUE(QVCreateGameWindow(false, false, 320, 200)) << QVOSWindow::GetLastError();
    }
    static void TearDownTestSuite()
    {
        QVClearGameWindow();
        QVOSMessage leftover;
        // Empties the queue after the window is gone, so that messages left by closing it do not
        // reach whatever runs next in this process.
        while (QVOSWindow::PeekMessage(leftover))
        {
        }
        QVResetWindowFlags();
    }

    // The order matters. The first pump drains what the previous test left behind, and the flags
    // are reset after it because those messages may have changed them. The posted activation then
    // gives the window focus, which a test may have taken away. BeginFrame and the new delegate
    // come last, so the setup's own messages are in neither the input nor the counts.
    void SetUp() override
    {
        Pump();
        QVResetWindowFlags();
        QVOSWindow::PostMessage(Message(QV_WM_ACTIVATE, QV_WA_ACTIVE));
        Pump();
        mInput.BeginFrame();
        mDelegate = QVRecordingDelegate();
    }

    // Returns true once the run is to end. Passing false for the mouse or the keyboard stands for
    // the debug interface owning that device.
    bool Pump(bool inMouseAllowed = true, bool inKeyboardAllowed = true)
    {
        return QVPumpMessages(&mDelegate, &mInput, inMouseAllowed, inKeyboardAllowed);
    }

    static QVOSMessage Message(uint32_t inMessage, uint64_t inFirst = 0, int64_t inSecond = 0)
    {
        QVOSMessage message;
        message.message = inMessage;
        message.wParam = inFirst;
        message.lParam = inSecond;
        return message;
    }

    // A key-down followed by the text it typed, as SDL delivers them.
    static void Type(SDL_Scancode inCode, const char* inText, Uint16 inMods = KMOD_NONE)
    {
        QVPushKeyEvent(inCode, true, inMods);
        QVPushTextEvent(inText);
    }

    // The position and the movement are separate values in an SDL motion event, so a test may send
    // a movement that does not match the change in position.
    static void PushMotion(int inX, int inY, int inDeltaX, int inDeltaY)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = inX;
        event.motion.y = inY;
        event.motion.xrel = inDeltaX;
        event.motion.yrel = inDeltaY;
        SDL_PushEvent(&event);
    }

    // Closing ended the loop: a new run gets a new window.
    static void Reopen()
    {
        // The quit state lasts beyond the pump that saw it, so it is cleared before the new window
        // is made; otherwise the next Pump would still report the end of the run.
        QVResetWindowFlags();
        ASSERT_TRUE(QVCreateGameWindow(false, false, 320, 200)) << QVOSWindow::GetLastError();
    }

    QVRecordingDelegate mDelegate;
    QVInput mInput;
    QVReportRecorder mReports;
};
} // namespace

TEST_F(QVSystemWindowsTest, ControlShortcutsTypeNothingAndControlVAsksToPaste)
{
    Type(SDL_SCANCODE_H, "h");
    Pump();
    EXPECT_EQ(mInput.GetText().GetStd(), "h");

    mInput.BeginFrame();
    // The plain "h" above has already produced a character message, so the check below compares
    // with this count and not with 0.
    const int charactersBefore = mDelegate.Count(QV_WM_CHAR);
    QVPushKeyEvent(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
    Type(SDL_SCANCODE_X, "x", KMOD_LCTRL);
    Pump();
    EXPECT_EQ(mInput.GetPress(KEY_LCONTROL), 1.0f);
    EXPECT_EQ(mInput.GetPress(KEY_X), 1.0f) << "the key itself is held";
    EXPECT_TRUE(mInput.GetText().GetStd().empty()) << "no character while Control is down";
    EXPECT_FALSE(mInput.GetPasteRequest());
    EXPECT_EQ(mDelegate.Count(QV_WM_CHAR), charactersBefore);

    // Control is still held from the frame before; only the text and requests of that frame are
    // dropped, so the paste request below can come from V alone.
    mInput.BeginFrame();
    Type(SDL_SCANCODE_V, "v", KMOD_LCTRL);
    Pump();
    EXPECT_TRUE(mInput.GetPasteRequest());
    EXPECT_TRUE(mInput.GetText().GetStd().empty());

    QVPushKeyEvent(SDL_SCANCODE_LCTRL, false);
    Pump();
    EXPECT_EQ(mInput.GetPress(KEY_CONTROL), 0.0f);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVSystemWindowsTest, EditingKeysBecomeCommandsNeverCharacters)
{
    // The text beside the arrows, Home, End, Insert and Delete is what the same key types on the
    // keypad with Num Lock on, such as "4" for Left. It is sent on purpose, to show that the key's
    // command wins over its text.
    const struct
    {
        SDL_Scancode code;
        const char* text;
        int32_t action;
    } cases[] = {
        {SDL_SCANCODE_BACKSPACE, "\b", KEY_BACKSPACE}, {SDL_SCANCODE_RETURN, "\r", KEY_ENTER},
        {SDL_SCANCODE_TAB, "\t", KEY_TAB},             {SDL_SCANCODE_LEFT, "4", KEY_LEFT},
        {SDL_SCANCODE_UP, "8", KEY_UP},                {SDL_SCANCODE_RIGHT, "6", KEY_RIGHT},
        {SDL_SCANCODE_DOWN, "2", KEY_DOWN},            {SDL_SCANCODE_HOME, "7", KEY_HOME},
        {SDL_SCANCODE_END, "1", KEY_END},              {SDL_SCANCODE_INSERT, "0", KEY_INSERT},
        {SDL_SCANCODE_DELETE, ".", KEY_DELETE},        {SDL_SCANCODE_GRAVE, "`", KEY_TILDE},
    };
    for (const auto& entry : cases)
    {
        mInput.BeginFrame();
        Type(entry.code, entry.text);
        Pump();
        EXPECT_TRUE(mInput.GetKeyboardCommand(entry.action)) << entry.code;
        EXPECT_TRUE(mInput.GetText().GetStd().empty()) << entry.code;
        EXPECT_EQ(mInput.GetPress(entry.action), 1.0f) << "held from the raw record";
        // Lets the key go before the next row, so a press read there belongs to that row's key.
        QVPushKeyEvent(entry.code, false);
        Pump();
    }
    // Escape, Pause and Caps Lock are dropped: neither a command nor a character.
    mInput.BeginFrame();
    Type(SDL_SCANCODE_ESCAPE, "\x1b");
    Pump();
    EXPECT_FALSE(mInput.GetKeyboardCommand(KEY_ESCAPE));
    EXPECT_TRUE(mInput.GetText().GetStd().empty());
    // The delegate is not renewed within the test, so this covers the table's keys as well as
    // Escape.
    EXPECT_EQ(mDelegate.Count(QV_WM_CHAR), 0);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// While the debug interface owns the keyboard, key messages are dispatched but nothing reaches
// the input, and Print Screen takes no screenshot.
TEST_F(QVSystemWindowsTest, KeyboardOwnedByTheDebugInterfaceReachesNothing)
{
    Type(SDL_SCANCODE_A, "a");
    QVPushKeyEvent(SDL_SCANCODE_PRINTSCREEN, true);
    QVPushKeyEvent(SDL_SCANCODE_PRINTSCREEN, false);
    Pump(true, false);
    EXPECT_EQ(mInput.GetPress(KEY_A), 0.0f);
    EXPECT_TRUE(mInput.GetText().GetStd().empty());
    EXPECT_EQ(mDelegate.mScreenshots, 0);
    // One key-down from A and one from Print Screen; the releases are not counted here.
    EXPECT_EQ(mDelegate.Count(QV_WM_KEYDOWN), 2);
    EXPECT_EQ(mDelegate.Count(QV_WM_CHAR), 1) << "translated and dispatched as usual";

    QVPushKeyEvent(SDL_SCANCODE_A, false);
    QVPushKeyEvent(SDL_SCANCODE_PRINTSCREEN, true);
    QVPushKeyEvent(SDL_SCANCODE_PRINTSCREEN, false);
    // The same keys again with the keyboard back with the game. The screenshot count was still 0,
    // so the 1 below comes from this pump.
    Pump();
    EXPECT_EQ(mDelegate.mScreenshots, 1) << "Print Screen's release asks for one screenshot";
    EXPECT_EQ(mInput.GetPress(KEY_A), 0.0f);
}

TEST_F(QVSystemWindowsTest, MousePositionMovementButtonsAndWheel)
{
    PushMotion(0, 0, 4, 2);
    Pump();
    EXPECT_EQ(mInput.GetNormalisedMousePosition().x, 0.0f);
    EXPECT_EQ(mInput.GetNormalisedMousePosition().y, 1.0f) << "the top-left corner reads (0, 1)";
    EXPECT_EQ(mInput.GetMouseMovementThisFrame().x, 4.0f);
    EXPECT_EQ(mInput.GetMouseMovementThisFrame().y, -2.0f) << "raw movement grows upwards";

    // The last pixel of the 320 x 200 client area: 319 / 320 is about 0.997 and 1 - 199 / 200 is
    // 0.005, hence the tolerance of 0.01. No BeginFrame came between, so the movement adds up to 4
    // + 1 = 5.
    PushMotion(319, 199, 1, 1);
    Pump();
    EXPECT_NEAR(mInput.GetNormalisedMousePosition().x, 1.0f, 0.01f);
    EXPECT_NEAR(mInput.GetNormalisedMousePosition().y, 0.0f, 0.01f);
    EXPECT_EQ(mInput.GetMouseMovementThisFrame().x, 5.0f);

    // The debug interface owns the mouse: no position, no movement, no buttons.
    PushMotion(160, 100, 7, 7);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&button);
    Pump(false, true);
    // The position still comes from (319, 199); had (160, 100) been taken, x would read about 0.5,
    // and the movement 12 instead of 5.
    EXPECT_NEAR(mInput.GetNormalisedMousePosition().x, 1.0f, 0.01f);
    EXPECT_EQ(mInput.GetMouseMovementThisFrame().x, 5.0f);
    EXPECT_EQ(mInput.GetPress(MOUSE_BUTTON_L), 0.0f);

    // The same press is sent again because the first was withheld from the input, not kept for
    // later.
    SDL_PushEvent(&button);
    button.button.button = SDL_BUTTON_X2;
    SDL_PushEvent(&button);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    SDL_PushEvent(&wheel);
    wheel.wheel.y = -2;
    SDL_PushEvent(&wheel);
    Pump();
    EXPECT_EQ(mInput.GetPress(MOUSE_BUTTON_L), 1.0f);
    EXPECT_EQ(mInput.GetPress(MOUSE_BUTTON_X2), 1.0f);
    EXPECT_EQ(mInput.GetPress(MOUSE_WHEEL_DELTA), -2.0f) << "the last wheel record, not the sum";

    // Released in a later frame, the button reads 0 from then on.
    mInput.BeginFrame();
    button.type = SDL_MOUSEBUTTONUP;
    button.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&button);
    Pump();
    EXPECT_EQ(mInput.GetPress(MOUSE_BUTTON_L), 0.0f);
}

// A button and a key held in play and let go while the debug interface owns the mouse and the
// keyboard (over the editor, in the console) are released for the game too: before, the fire
// button stayed held, the weapon went on firing and its energy never recharged.
TEST_F(QVSystemWindowsTest, ReleasesReachTheGameWhileTheDebugInterfaceOwnsTheInput)
{
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&button);
    QVPushKeyEvent(SDL_SCANCODE_W, true);
    Pump();
    ASSERT_EQ(mInput.GetPress(MOUSE_BUTTON_L), 1.0f);
    ASSERT_EQ(mInput.GetPress(KEY_W), 1.0f);

    // A new frame is needed before the release: a button let go in the frame it was pressed in
    // still reads 1 until that frame ends.
    mInput.BeginFrame();
    PushMotion(100, 100, 9, 9);
    button.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&button);
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&button);
    QVPushKeyEvent(SDL_SCANCODE_W, false);
    QVPushKeyEvent(SDL_SCANCODE_S, true);
    Pump(false, false);
    EXPECT_EQ(mInput.GetPress(MOUSE_BUTTON_L), 0.0f);
    EXPECT_EQ(mInput.GetPress(KEY_W), 0.0f);
    EXPECT_EQ(mInput.GetPress(MOUSE_BUTTON_R), 0.0f) << "a press over a debug window stays its own";
    EXPECT_EQ(mInput.GetPress(KEY_S), 0.0f);
    EXPECT_EQ(mInput.GetMouseMovementThisFrame().x, 0.0f) << "no movement reaches the game";
}

// Raw keyboard records: left and right modifiers, the keypad without Num Lock, ignored keys.
TEST_F(QVSystemWindowsTest, RawKeyboardRecords)
{
    // One virtual key can stand for two actions. The E0 flag tells right Control and Alt from the
    // left ones and the arrow block from the keypad: make code 0x4B is keypad 4 without it and
    // Left with it. Shift is told apart by make code instead, 0x2A for left and 0x36 for right.
    const struct
    {
        uint16_t key;
        uint16_t makeCode;
        bool e0;
        int32_t action;
    } cases[] = {
        {QV_VK_CONTROL, 0x1D, false, KEY_LCONTROL}, {QV_VK_CONTROL, 0x1D, true, KEY_RCONTROL},
        {QV_VK_MENU, 0x38, false, KEY_LALT},        {QV_VK_MENU, 0x38, true, KEY_RALT},
        {QV_VK_SHIFT, 0x2A, false, KEY_LSHIFT},     {QV_VK_SHIFT, 0x36, false, KEY_RSHIFT},
        {QV_VK_LEFT, 0x4B, false, KEY_NUMPAD4},     {QV_VK_LEFT, 0x4B, true, KEY_LEFT},
        {QV_VK_CLEAR, 0x4C, false, KEY_NUMPAD5},    {QV_VK_INSERT, 0x52, false, KEY_NUMPAD0},
        {QV_VK_PRIOR, 0x49, false, KEY_NUMPAD9},    {QV_VK_RETURN, 0x1C, true, KEY_ENTER},
        {QV_VK_RETURN, 0x1C, false, KEY_ENTER},     {'Q', 0x10, false, KEY_Q},
    };
    for (const auto& entry : cases)
    {
        QVOSRawInput record;
        record.type = QVOSRawInputType::QV_RAW_KEYBOARD;
        record.virtualKey = entry.key;
        record.makeCode = entry.makeCode;
        record.keyFlags = entry.e0 ? QV_RI_KEY_E0 : 0;
        QVReadRawKeyboard(record, mInput);
        EXPECT_EQ(mInput.GetPress(entry.action), 1.0f) << entry.key << (entry.e0 ? " E0" : "");
        // The break flag is added to the E0 flag, not put in its place, so the release resolves to
        // the same action as the press.
        record.keyFlags |= QV_RI_KEY_BREAK;
        QVReadRawKeyboard(record, mInput);
        // Released in the frame it was pressed in, the press still counts for that frame.
        EXPECT_EQ(mInput.GetPress(entry.action), 1.0f) << entry.key;
        mInput.BeginFrame();
        EXPECT_EQ(mInput.GetPress(entry.action), 0.0f) << entry.key;
    }
    // Print Screen and records without a key leave every action alone.
    for (uint16_t key : {uint16_t(QV_VK_SNAPSHOT), uint16_t(QV_VK_NONE)})
    {
        QVOSRawInput record;
        record.type = QVOSRawInputType::QV_RAW_KEYBOARD;
        record.virtualKey = key;
        QVReadRawKeyboard(record, mInput);
    }
    EXPECT_EQ(mInput.GetCurrentPress(), INPUT_NULL);
}

TEST_F(QVSystemWindowsTest, AltF4AndClosingQuitForGood)
{
    QVPushKeyEvent(SDL_SCANCODE_F4, true, KMOD_LALT);
    EXPECT_TRUE(Pump()) << "Alt+F4 quits on the pass that sees it";
    EXPECT_TRUE(Pump()) << "and on every later one";
    EXPECT_FALSE(QVOSWindow::Exists());
    Reopen();

    // The window manager's close button.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(Pump());
    // At least one, not exactly one: the delegate has been in use since the Alt+F4 part and may
    // have counted that closing too.
    EXPECT_GE(mDelegate.Count(QV_WM_DESTROY), 1);
    Reopen();

    // Destroyed from outside (the window manager, another program), or the system asking the
    // program to end (SIGTERM, SIGINT): a quit like the close button.
    for (void (*cause)() : {+[] { QVOSWindow::ForceWindowLoss(); }, +[] { QVOSRequestQuit(); }})
    {
        // A new delegate for each cause, so that exactly one destroy message can be expected.
        mDelegate = QVRecordingDelegate();
        cause();
        EXPECT_TRUE(Pump());
        EXPECT_EQ(mDelegate.Count(QV_WM_DESTROY), 1);
        EXPECT_FALSE(QVOSWindow::Exists());
        EXPECT_EQ(QVGetGameWindow(), nullptr);
        // The request is cleared before reopening, or it could end the new run as well.
        QVOSClearQuitRequest();
        Reopen();
    }

    // A message the debug interface consumes never reaches the window procedure.
    mDelegate.mConsumed = QV_WM_DESTROY;
    // Posting the message by hand does not destroy the window itself, so the window is still there
    // for the checks that follow.
    QVOSWindow::PostMessage(Message(QV_WM_DESTROY));
    EXPECT_FALSE(Pump());
    // Alt alone, F10 and other system keys do nothing.
    QVOSWindow::PostMessage(Message(QV_WM_SYSKEYDOWN, QV_VK_MENU, 1LL << 29));
    QVOSWindow::PostMessage(Message(QV_WM_SYSKEYDOWN, QV_VK_F10));
    EXPECT_FALSE(Pump());
    EXPECT_TRUE(QVOSWindow::Exists());
}

TEST_F(QVSystemWindowsTest, RawInputFailureIsReportedOnce)
{
    // A raw input message whose lParam is 0 refers to no input record, so reading it fails. It is
    // posted twice and pumped twice, yet one report is expected.
    QVOSMessage broken = Message(QV_WM_INPUT);
    QVOSWindow::PostMessage(broken);
    QVOSWindow::PostMessage(broken);
    Pump();
    Pump();
    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text.GetStd(), "Failure to get raw input data");
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the key open.
    EXPECT_EQ(reports[0].siteKey.GetStd().rfind("QVSystem_Windows_", 0), 0u);
}

TEST_F(QVSystemWindowsTest, CursorDisplayCountAndItsLogLines)
{
    QVLogCapture log;
    // Brings the cursor to a known, shown state. That may log a line itself, so the count of shown
    // lines is taken after it.
    QVReleaseCursor();
    const int shownBefore = log.Count("Show Cursor: YES");
    QVShowCursor(false, false, QVOSRect());
    QVShowCursor(false, true, QVOSRect{10, 10, 11, 11});
    // The display count goes from 0 to -1 at the first hide and stays there at the second, so a
    // single show is enough to bring the cursor back.
    EXPECT_EQ(QVGetCursorDisplayCount(), -1);
    EXPECT_EQ(log.Count("Show Cursor: NO"), 1) << "hiding a hidden cursor logs nothing";
    QVShowCursor(true, false, QVOSRect());
    EXPECT_EQ(QVGetCursorDisplayCount(), 0);
    EXPECT_EQ(log.Count("Show Cursor: YES"), shownBefore + 1);

    // The error reporter frees and shows the cursor before a box opens.
    QVShowCursor(false, true, QVOSRect{10, 10, 11, 11});
    // Called through the error reporter and not through QVReleaseCursor, so this also checks that
    // the reporter reaches the window layer's cursor code.
    QVErrorReporter::ReleaseCursor();
    EXPECT_EQ(QVGetCursorDisplayCount(), 0);
}

TEST_F(QVSystemWindowsTest, CursorLimitFollowsModeFocusAndRelease)
{
    QVApplyCursorLimit(false, false, false);
    EXPECT_EQ(QVGetCursorDisplayCount(), -1) << "mouse-look hides the cursor";
    QVApplyCursorLimit(false, true, false);
    EXPECT_EQ(QVGetCursorDisplayCount(), 0) << "force release shows it";
    QVApplyCursorLimit(true, false, true);
    EXPECT_EQ(QVGetCursorDisplayCount(), 0);
    // Hides the cursor again, taking the count to -1, so that the 0 expected below can only come
    // from the loss of focus.
    QVApplyCursorLimit(false, false, false);
    // Calls the window procedure directly, without the queue. The window stays inactive after this
    // test until SetUp posts the next activation.
    QVWindowProc(QVGetGameWindow(), QV_WM_ACTIVATE, QV_WA_INACTIVE, 0);
    QVApplyCursorLimit(false, false, true);
    EXPECT_EQ(QVGetCursorDisplayCount(), 0) << "losing focus always frees the cursor";
    EXPECT_EQ(mInput.GetPress(KEY_A), 0.0f);
}

TEST_F(QVSystemWindowsTest, SizesRectanglesAndCursorPlacement)
{
    const QVVector client = QVGetClientSize();
    EXPECT_EQ(client.x, 320.0f);
    EXPECT_EQ(client.y, 200.0f);
    const QVVector screen = QVGetScreenSize();
    // The screen's size depends on the video driver, so only its sign can be checked.
    EXPECT_GT(screen.x, 0.0f);
    EXPECT_GT(screen.y, 0.0f);

    // The client area inset by one pixel; the offscreen window has no borders.
    const QVOSRect window = QVOSWindow::GetWindowRect();
    const QVOSRect rect = QVGetClientScreenRect();
    EXPECT_EQ(rect.left, window.left + 1);
    EXPECT_EQ(rect.right, window.right - 1);
    EXPECT_EQ(rect.bottom, window.bottom - 1);
    // The top is measured upwards from the bottom edge by the client height of 200, so a title bar
    // would be left out of the rectangle.
    EXPECT_EQ(rect.top, window.bottom - 200 + 1);

    EXPECT_NE(QVSetCursorPos(QVVector(0.5f, 0.5f, 0.0f)), 0);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A window that fits goes to (150, 75); one as large as the screen stays on it.
TEST_F(QVSystemWindowsTest, WindowsArePlacedOnTheScreen)
{
    const QVOSRect small = QVOSWindow::GetWindowRect();
    EXPECT_EQ(small.left, 150);
    EXPECT_EQ(small.top, 75);
    const QVVector screen = QVGetScreenSize();
    QVClearGameWindow();
    // Handles the messages of the closed window before the flags are reset; the other way round,
    // they could mark the new window's run as ended.
    Pump();
    QVResetWindowFlags();
    ASSERT_TRUE(QVCreateGameWindow(false, false, static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)));
    const QVOSRect large = QVOSWindow::GetWindowRect();
    EXPECT_EQ(large.left, 0);
    EXPECT_EQ(large.top, 0);
    EXPECT_EQ(large.right, static_cast<int32_t>(screen.x));
    EXPECT_EQ(large.bottom, static_cast<int32_t>(screen.y));
    QVClearGameWindow();
    Pump();
    // Later tests expect the 320 x 200 window, so the screen-sized one is not left in place.
    Reopen();
}

TEST_F(QVSystemWindowsTest, ClipboardTextBecomesEngineText)
{
    // In UTF-8, C3 A9 is one accented letter and becomes the single byte E9. The three bytes E2 82
    // AC are the euro sign, which has no place in the engine's text here and becomes one "?".
    ASSERT_EQ(SDL_SetClipboardText("h\xC3\xA9llo \xE2\x82\xAC!"), 0) << SDL_GetError();
    EXPECT_EQ(QVGetClipboardText().GetStd(), "h\xE9llo ?!");
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A window that cannot be made is reported and ends the frame loop at its first pump.
TEST_F(QVSystemWindowsTest, WindowThatCannotBeCreatedEndsTheRun)
{
    QVClearGameWindow();
    Pump();
    // With the flags cleared, the end of the run seen below comes from the failed creation and not
    // from closing the old window.
    QVResetWindowFlags();
    QVOSWindow::ForceCreateFailure(true);
    EXPECT_FALSE(QVCreateGameWindow(false, true, 640, 480));
    // Switched off right after the attempt and before any check that could leave the test, because
    // Reopen and the later tests need creation to work.
    QVOSWindow::ForceCreateFailure(false);
    EXPECT_EQ(QVGetGameWindow(), nullptr);
    ASSERT_EQ(mReports.GetCount(), 1u);
    EXPECT_EQ(mReports.GetReports()[0].text.GetStd(),
              "Unable to create the game window: window creation failed on purpose");
    EXPECT_TRUE(Pump()) << "the loop ends at once";
    EXPECT_EQ(QVSetCursorPos(QVVector(0.5f, 0.5f, 0.0f)), 0) << "no window, no cursor placement";
    EXPECT_EQ(QVGetClientSize().x, 0.0f);
    Reopen();
}
