// The debug windows in the real game: the key of the "DEBUG_INFO" action (F3) switches the
// contexts' debug information on, the gameplay frame then draws the profiler and "Debug Info"
// with live figures, and the render context draws them over the picture.
// (What they look like is the debug interface's reference image; the game under Xvfb shows the
// same windows over the surface.)

#include "main/QVRealGameTest.h"

#include "debugui/QVImguiRenderer.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVDebugTools.h"
#include "game/services/QVGameSubsystems.h"
#include "render/context/QVRenderContext.h"

#include <gtest/gtest.h>


namespace
{
constexpr uint32_t kVirtualKeyF3 = 0x72;
constexpr uint16_t kScanCodeF3 = 0x3D;
} // namespace

TEST_F(QVRealGameTest, TheDebugKeyShowsTheProfilerAndDebugInfoWindowsWithLiveFigures)
{
    QVDebugTools* tools = nullptr;
    int32_t framesBefore = -1;
    int32_t framesShown = -1;
    float latest = 0.0f;
    float gameplayMean = 0.0f;
    bool rendererDrew = false;
    gPassWork[3] = [&] {
        tools = dynamic_cast<QVDebugTools*>(&RunningGame().GetSubsystems().GetDebugTools());
        ASSERT_NE(tools, nullptr) << "the game creates the debug tools";
        framesBefore = tools->GetWindowFrames();
    };
    gPassWork[5] = [] { PostKey(kVirtualKeyF3, kScanCodeF3, true); };
    gPassWork[6] = [] { PostKey(kVirtualKeyF3, kScanCodeF3, false); };
    gPassWork[14] = [&] {
        if (!tools)
            return;
        framesShown = tools->GetWindowFrames();
        latest = tools->GetFrameTimesWindow().GetLatest();
        gameplayMean = tools->GetFrameTimesWindow().GetGameplay().GetMean()[QV_PROFILE_TOTAL];
        auto* render = static_cast<QVRenderContext*>(Gameplay().GetRenderContext());
        auto* renderer = dynamic_cast<QVImguiRenderer*>(render->GetDebugInterfaceRenderer());
        rendererDrew = renderer && renderer->HasDeviceObjects() && renderer->GetVertexCapacity() > 5000;
    };
    // The render side on the main thread: the renderer is read between passes.
    RunGame(14, 3);

    EXPECT_EQ(framesBefore, 0) << "no debug windows before the key";
    EXPECT_GE(framesShown, 5) << "drawn every frame once debug information is on";
    EXPECT_NE(latest, 16.666f) << "the frame-time plot took the game's frames";
    EXPECT_GT(gameplayMean, 0.0f) << "the gameplay context's profile reached the profiler";
    EXPECT_TRUE(rendererDrew) << "the render context drew the interface";
    EXPECT_EQ(Count("Debug windows shown"), 1u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
