/*
 * Pushes made-up SDL events at the window and checks the Windows-style messages it turns them
 * into. Events go into SDL's queue, PeekMessage hands them out as messages, TranslateMessage lets
 * the characters of a key-down through, and DefaultProc carries out what closes the window. The
 * tests share one window and one queue, so the fixture empties the queue before each test. A test
 * that loses the window has to create it again before it ends, or the tests after it have none.
 */
#include "platform/window/QVOSKeyMap.h"
#include "platform/window/QVOSWindow.h"

#include "common/QVSDLTestEvents.h"
#include "platform/os/QVOSQuitSignals.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
class QVOSWindowTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The last argument of 0 keeps a driver already chosen in the environment. This must come
        // before Create, because SDL reads the variable when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_TRUE(QVOSWindow::Create("Tolvar", false, false, 150, 75, 320, 200)) << QVOSWindow::GetLastError();
    }

    // Messages left over from creating the window or from an earlier test would shift the
    // positions that the tests index by.
    void SetUp() override { Drain(); }

    // Takes messages until none are left and returns them in order. With inTranslate false,
    // key-downs are still returned but their characters never arrive.
    static std::vector<QVOSMessage> Drain(bool inTranslate = true)
    {
        std::vector<QVOSMessage> messages;
        QVOSMessage message;
        while (QVOSWindow::PeekMessage(message))
        {
            // Translation has to happen before the next PeekMessage, since that call decides
            // whether the character behind this key-down is delivered.
            if (inTranslate)
                QVOSWindow::TranslateMessage(message);
            messages.push_back(message);
        }
        return messages;
    }
};
} // namespace

TEST_F(QVOSWindowTest, KeysBecomeRawRecordsAndKeyMessages)
{
    struct Case
    {
        SDL_Scancode code;
        uint16_t rawKey;
        bool e0;
        uint64_t messageKey;
    };
    // Raw records carry the general key for both sides of the keyboard. Right Ctrl differs from
    // the left by the E0 flag, but right Shift has no such flag, so only its scan code, 0x36,
    // tells it apart; the check after the loop maps that code to QV_VK_RSHIFT. E0 also separates
    // the arrow key from the 4 on the keypad.
    const Case cases[] = {
        {SDL_SCANCODE_A, 'A', false, 'A'},
        {SDL_SCANCODE_RCTRL, QV_VK_CONTROL, true, QV_VK_CONTROL},
        {SDL_SCANCODE_LEFT, QV_VK_LEFT, true, QV_VK_LEFT},
        {SDL_SCANCODE_KP_4, QV_VK_NUMPAD0 + 4, false, QV_VK_NUMPAD0 + 4},
        {SDL_SCANCODE_GRAVE, QV_VK_OEM_3, false, QV_VK_OEM_3},
        {SDL_SCANCODE_RSHIFT, QV_VK_SHIFT, false, QV_VK_SHIFT},
    };
    for (const Case& c : cases)
    {
        QVPushKeyEvent(c.code, true);
        QVPushKeyEvent(c.code, false);
        const auto messages = Drain();
        // A press and a release give two messages each, the raw record first: input, key-down,
        // input with the break flag, key-up.
        ASSERT_EQ(messages.size(), 4u) << c.code;
        EXPECT_EQ(messages[0].message, QV_WM_INPUT);
        EXPECT_EQ(messages[0].raw.type, QVOSRawInputType::QV_RAW_KEYBOARD);
        EXPECT_EQ(messages[0].raw.virtualKey, c.rawKey);
        EXPECT_EQ((messages[0].raw.keyFlags & QV_RI_KEY_E0) != 0, c.e0);
        EXPECT_EQ(messages[0].raw.keyFlags & QV_RI_KEY_BREAK, 0);
        EXPECT_EQ(messages[1].message, QV_WM_KEYDOWN);
        EXPECT_EQ(messages[1].wParam, c.messageKey);
        EXPECT_EQ(messages[2].raw.keyFlags & QV_RI_KEY_BREAK, QV_RI_KEY_BREAK);
        EXPECT_EQ(messages[3].message, QV_WM_KEYUP);
    }
    EXPECT_EQ(QVOSMapScanCodeToVirtualKeyEx(0x36), QV_VK_RSHIFT);
}

TEST_F(QVOSWindowTest, CharactersOfAnUntranslatedKeyDownAreDropped)
{
    QVPushKeyEvent(SDL_SCANCODE_B, true);
    QVPushTextEvent("b");
    auto messages = Drain(true);
    ASSERT_EQ(messages.back().message, QV_WM_CHAR);
    EXPECT_EQ(messages.back().wParam, uint64_t('b'));

    QVPushKeyEvent(SDL_SCANCODE_C, true);
    QVPushTextEvent("c");
    messages = Drain(false);
    for (const QVOSMessage& message : messages)
        EXPECT_NE(message.message, QV_WM_CHAR);

    // The two bytes are UTF-8 for one character: (0x03 << 6) | 0x29 = 0xE9. It also shows that
    // dropping the 'c' before it doesn't carry over to later text.
    QVPushTextEvent("\xC3\xA9"); // text without a key-down (an input method) always arrives
    messages = Drain(true);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().wParam, 0xE9u);
}

// Translating a key-down lets its own characters through, not those of another key-down that
// arrived in the same batch of events.
TEST_F(QVOSWindowTest, TranslationFollowsEachKeyDownOfABatch)
{
    // All four events are queued before the first PeekMessage, so the window must remember for
    // each key-down whether it was translated; a single flag for the whole batch would let 'e'
    // through or lose 'd'.
    QVPushKeyEvent(SDL_SCANCODE_D, true);
    QVPushTextEvent("d");
    QVPushKeyEvent(SDL_SCANCODE_E, true);
    QVPushTextEvent("e");
    std::vector<uint64_t> characters;
    QVOSMessage message;
    while (QVOSWindow::PeekMessage(message))
    {
        // The first key-down is translated, the second dropped.
        if (message.message == QV_WM_KEYDOWN && message.wParam == 'D')
            QVOSWindow::TranslateMessage(message);
        if (message.message == QV_WM_CHAR)
            characters.push_back(message.wParam);
    }
    EXPECT_EQ(characters, std::vector<uint64_t>{'d'});
}

TEST_F(QVOSWindowTest, AltF4ClosesTheWindowThroughDefaultProcessing)
{
    QVPushKeyEvent(SDL_SCANCODE_F4, true, KMOD_LALT);
    bool destroyed = false;
    QVOSMessage message;
    // DefaultProc can bring on further messages, so the queue is read up to three times, stopping
    // once the destroy message has been seen. The limit keeps a window that never closes from
    // hanging the test.
    for (int pass = 0; pass < 3 && !destroyed; ++pass)
    {
        while (QVOSWindow::PeekMessage(message))
        {
            if (message.message == QV_WM_DESTROY)
                destroyed = true;
            QVOSWindow::DefaultProc(message);
        }
    }
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(QVOSWindow::Exists());
    ASSERT_TRUE(QVOSWindow::Create("Tolvar", false, false, 150, 75, 320, 200));
}

// Ways the window goes from outside the game: destroyed by the window manager (an X window
// destroyed by another program), or the system asking the program to end (SIGTERM). Each ends
// in WM_DESTROY, the quit of the window procedure, exactly once.
TEST_F(QVOSWindowTest, AWindowDestroyedFromOutsideOrASystemQuitEndsInOneDestroyMessage)
{
    // The two causes enter at different points: a lost window is already gone, so the destroy
    // message comes first, while a system quit starts with a close request that DefaultProc turns
    // into the destruction.
    const struct
    {
        const char* name;
        void (*cause)();
        uint32_t firstMessage; // what the game sees first
    } cases[] = {
        {"destroyed by the window manager", [] { QVOSWindow::ForceWindowLoss(); }, QV_WM_DESTROY},
        {"asked to end by the system", [] { QVOSRequestQuit(); }, QV_WM_CLOSE},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(QVOSWindow::Exists());
        entry.cause();
        std::vector<uint32_t> seen;
        QVOSMessage message;
        // All three passes run even after the window is gone, so that a second destroy message
        // arriving late would be counted too.
        for (int pass = 0; pass < 3; ++pass)
        {
            while (QVOSWindow::PeekMessage(message))
            {
                seen.push_back(message.message);
                QVOSWindow::DefaultProc(message);
            }
        }
        // This must be an ASSERT, as front() on an empty vector is undefined.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), entry.firstMessage);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), QV_WM_DESTROY), 1);
        EXPECT_FALSE(QVOSWindow::Exists());
        EXPECT_EQ(QVOSWindow::GetNativeHandle(), nullptr);
        // The quit request is cleared before the next window is made, so that it can't reach that
        // window or the tests that follow.
        QVOSClearQuitRequest();
        ASSERT_TRUE(QVOSWindow::Create("Tolvar", false, false, 150, 75, 320, 200)) << QVOSWindow::GetLastError();
        Drain();
    }
}

TEST_F(QVOSWindowTest, MouseMotionButtonsAndWheel)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    motion.motion.xrel = 3;
    motion.motion.yrel = -4;
    SDL_PushEvent(&motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_X1;
    SDL_PushEvent(&button);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    SDL_PushEvent(&wheel);

    const auto messages = Drain();
    // Three SDL events give six messages, a raw record and a window message for each. The raw
    // record holds the relative motion (3, -4), the window message the position in the window,
    // with x in the low word of lParam and y in the high word.
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages[0].raw.lastX, 3);
    EXPECT_EQ(messages[0].raw.lastY, -4);
    EXPECT_EQ(messages[1].message, QV_WM_MOUSEMOVE);
    EXPECT_EQ(QVOSLowWord(messages[1].lParam), 10);
    EXPECT_EQ(QVOSHighWord(messages[1].lParam), 20);
    EXPECT_EQ(messages[2].raw.buttonFlags, QV_RI_MOUSE_BUTTON_4_DOWN);
    EXPECT_EQ(messages[3].message, QV_WM_XBUTTONDOWN);
    EXPECT_EQ(messages[4].raw.buttonFlags, QV_RI_MOUSE_WHEEL);
    // One wheel step counts as 120, so the -2 pushed above becomes -240.
    EXPECT_EQ(messages[4].raw.wheelData, -240);
}

TEST_F(QVOSWindowTest, CursorDisplayCountAndSizes)
{
    // ShowCursor changes a counter and returns its new value: hiding takes it from 0 to -1, and
    // showing brings it back to 0, which leaves the cursor as it was for the other tests.
    EXPECT_EQ(QVOSWindow::ShowCursor(false), -1);
    EXPECT_EQ(QVOSWindow::ShowCursor(true), 0);
    // Right and bottom are exclusive, so this rectangle is a single pixel. Passing nullptr
    // afterwards releases the cursor again; the two calls have no result to check and only need to
    // return.
    const QVOSRect oneByOne{100, 100, 101, 101};
    QVOSWindow::ClipCursor(&oneByOne);
    QVOSWindow::ClipCursor(nullptr);
    Drain();
    int32_t width = 0, height = 0;
    QVOSWindow::GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    int32_t x = 0, y = 0;
    EXPECT_TRUE(QVOSWindow::ClientToScreen(x, y));
    EXPECT_NE(QVOSWindow::GetNativeHandle(), nullptr);
}
