// The debug interface's input and frame: the window messages as the library sees them (a table
// of keys, characters, buttons with the mouse capture, wheels), the modifier keys, the frame's
// time step from the platform's clock, the cursor shape and the failures of Init.

#include "debugui/QVFakeDebugPlatform.h"

#include "debugui/QVImguiIntegration.h"
#include "platform/window/QVOSWindowMessages.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
class QVImguiIntegrationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mIntegration.Init(nullptr));
        ImGui::SetCurrentContext(mIntegration.GetContext());
        ImGui::GetIO().IniFilename = nullptr;
    }

    int32_t Send(uint32_t inMessage, uint64_t inFirst = 0, int64_t inSecond = 0)
    {
        return mIntegration.HandleWindowMessage(inMessage, inFirst, inSecond);
    }

    static ImGuiIO& IO() { return ImGui::GetIO(); }
    static std::vector<ImWchar> Characters()
    {
        const ImVector<ImWchar>& queue = ImGui::GetIO().InputQueueCharacters;
        return std::vector<ImWchar>(queue.begin(), queue.end());
    }

    QVFakeDebugPlatform mPlatform;
    QVImguiIntegration mIntegration{mPlatform};
};

// One window message and what the library holds after it.
struct MessageCase
{
    const char* mName;
    uint32_t mMessage;
    uint64_t mFirst;
    int64_t mSecond;
    std::function<bool()> mHolds;
};

uint64_t Wheel(int16_t inDelta)
{
    return static_cast<uint64_t>(static_cast<uint16_t>(inDelta)) << 16;
}
} // namespace

TEST_F(QVImguiIntegrationTest, EachWindowMessageReachesTheLibraryAsItsInput)
{
    const std::vector<MessageCase> cases = {
        {"key down", QV_WM_KEYDOWN, 'A', 0, [] { return IO().KeysDown['A']; }},
        {"system key down (alt)", QV_WM_SYSKEYDOWN, QV_VK_MENU, 0, [] { return IO().KeysDown[QV_VK_MENU]; }},
        {"function key down", QV_WM_KEYDOWN, QV_VK_F1 + 2, 0, [] { return IO().KeysDown[QV_VK_F1 + 2]; }},
        {"key up", QV_WM_KEYUP, QV_VK_ESCAPE, 0, [] { return !IO().KeysDown[QV_VK_ESCAPE]; }},
        {"a key beyond 255 is left out", QV_WM_KEYDOWN, 300, 0, [] { return !IO().KeysDown[300 & 0xFF]; }},
        {"a letter", QV_WM_CHAR, 'q', 0, [] { return Characters() == std::vector<ImWchar>{'q'}; }},
        {"a letter beyond ASCII", QV_WM_CHAR, 0x00E9, 0, [] { return Characters() == std::vector<ImWchar>{0x00E9}; }},
        {"a CJK character", QV_WM_CHAR, 0x4E2D, 0, [] { return Characters() == std::vector<ImWchar>{0x4E2D}; }},
        {"character 0 adds nothing", QV_WM_CHAR, 0, 0, [] { return Characters().empty(); }},
        {"a unit above 65535 adds nothing", QV_WM_CHAR, 0x10000, 0, [] { return Characters().empty(); }},
        {"mouse move, signed words", QV_WM_MOUSEMOVE, 0, QVOSMakeLParam(-5, 300),
         [] { return IO().MousePos.x == -5.0f && IO().MousePos.y == 300.0f; }},
        {"wheel up one notch", QV_WM_MOUSEWHEEL, Wheel(120), 0, [] { return IO().MouseWheel == 1.0f; }},
        {"wheel down two notches counts one", QV_WM_MOUSEWHEEL, Wheel(-240), 0, [] { return IO().MouseWheel == -1.0f; }},
        {"a wheel of zero is no movement", QV_WM_MOUSEWHEEL, Wheel(0), 0, [] { return IO().MouseWheel == 0.0f; }},
        {"sideways wheel", QV_WM_MOUSEHWHEEL, Wheel(-120), 0, [] { return IO().MouseWheelH == -1.0f; }},
        {"left button", QV_WM_LBUTTONDOWN, 0, 0, [] { return IO().MouseDown[0]; }},
        {"right button", QV_WM_RBUTTONDOWN, 0, 0, [] { return IO().MouseDown[1]; }},
        {"middle button", QV_WM_MBUTTONDOWN, 0, 0, [] { return IO().MouseDown[2]; }},
        {"a message it does not know", QV_WM_PAINT, 0, 0, [] { return !IO().MouseDown[0] && Characters().empty(); }},
    };
    for (const MessageCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Each case starts from a frame that cleared the last one's characters and wheel.
        mIntegration.NewFrame();
        ImGui::EndFrame();
        for (bool& down : IO().MouseDown)
            down = false;
        EXPECT_EQ(Send(c.mMessage, c.mFirst, c.mSecond), 0);
        EXPECT_TRUE(c.mHolds());
    }
    IO().KeysDown['A'] = true;
    Send(QV_WM_KEYUP, 'A');
    EXPECT_FALSE(IO().KeysDown['A']);
}

// The first button down takes the window's mouse capture, the last one up lets it go; a button
// pressed while the capture is held does not take it again.
TEST_F(QVImguiIntegrationTest, ButtonsTakeAndReleaseTheMouseCapture)
{
    Send(QV_WM_LBUTTONDOWN);
    Send(QV_WM_RBUTTONDOWN);
    EXPECT_EQ(mPlatform.mCaptureCalls, std::vector<bool>{true});
    Send(QV_WM_LBUTTONUP);
    EXPECT_TRUE(mPlatform.mCaptured) << "the right button still holds it";
    Send(QV_WM_RBUTTONUP);
    EXPECT_FALSE(mPlatform.mCaptured);
    EXPECT_EQ(mPlatform.mCaptureCalls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(IO().MouseDown[0] || IO().MouseDown[1]);

    // Captured already (a drag the game began): the press leaves the capture alone.
    mPlatform.mCaptured = true;
    mPlatform.mCaptureCalls.clear();
    Send(QV_WM_MBUTTONDOWN);
    EXPECT_TRUE(mPlatform.mCaptureCalls.empty());
}

// The window losing the focus while a button and a key are held: their releases go elsewhere,
// so both are released here and the capture let go; the interface stops dragging.
TEST_F(QVImguiIntegrationTest, LosingTheFocusReleasesHeldButtonsKeysAndTheCapture)
{
    Send(QV_WM_LBUTTONDOWN);
    Send(QV_WM_KEYDOWN, QV_VK_SHIFT);
    ASSERT_TRUE(mPlatform.mCaptured);
    Send(QV_WM_ACTIVATE, QV_WA_INACTIVE);
    EXPECT_FALSE(IO().MouseDown[0]);
    EXPECT_FALSE(IO().KeysDown[QV_VK_SHIFT]);
    EXPECT_FALSE(mPlatform.mCaptured);
    // Coming back changes nothing held.
    Send(QV_WM_ACTIVATE, QV_WA_ACTIVE);
    EXPECT_FALSE(IO().MouseDown[0]);
}

// The frame takes the client size, the step of the platform's clock since the last frame, the
// modifier keys as they are now, and applies the cursor shape only when it changes (always on
// the first frame).
TEST_F(QVImguiIntegrationTest, TheFrameReadsSizeClockModifiersAndAppliesTheCursorOnce)
{
    mPlatform.mTicks += mPlatform.mFrequency / 50;
    mPlatform.mControl = true;
    mPlatform.mAlt = true;
    mIntegration.NewFrame();
    EXPECT_EQ(IO().DisplaySize.x, 192.0f);
    EXPECT_EQ(IO().DisplaySize.y, 144.0f);
    EXPECT_NEAR(IO().DeltaTime, 0.02f, 1e-6f);
    EXPECT_TRUE(IO().KeyCtrl);
    EXPECT_FALSE(IO().KeyShift);
    EXPECT_TRUE(IO().KeyAlt);
    EXPECT_FALSE(IO().KeySuper);
    EXPECT_EQ(mPlatform.mShapes, std::vector<int32_t>{0}) << "the arrow, on the first frame";
    mIntegration.SendDrawData();

    // A clock that stood still still gives the library a step above zero.
    mIntegration.NewFrame();
    EXPECT_GT(IO().DeltaTime, 0.0f);
    EXPECT_LT(IO().DeltaTime, 1e-5f);
    EXPECT_EQ(mPlatform.mShapes.size(), 1u) << "the same shape is not applied again";
    mIntegration.SendDrawData();
    EXPECT_FALSE(mIntegration.IsFrameOpen());
}

// Without a clock Init fails and sets nothing up; before Init nothing is handled.
TEST(QVImguiIntegrationStart, WithoutAClockInitFailsAndMessagesDoNothing)
{
    QVFakeDebugPlatform platform;
    platform.mFrequency = 0;
    QVImguiIntegration integration(platform);
    EXPECT_FALSE(integration.Init(nullptr));
    EXPECT_FALSE(integration.IsInitialised());
    EXPECT_EQ(integration.HandleWindowMessage(QV_WM_LBUTTONDOWN, 0, 0), 0);
    EXPECT_TRUE(platform.mCaptureCalls.empty());
    integration.NewFrame();
    EXPECT_FALSE(integration.IsFrameOpen());
    integration.SendDrawData();
    EXPECT_FALSE(integration.WantsMouse() || integration.WantsKeyboard());
}
