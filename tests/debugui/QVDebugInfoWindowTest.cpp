// "Debug Info": the Stats rows from the three contexts' debug values, and the Options tab writing
// all thirteen options back into the options table every frame.

#include "debugui/QVFakeDebugPlatform.h"

#include "debugui/QVDebugInfoWindow.h"
#include "debugui/QVImguiIntegration.h"
#include "platform/window/QVOSWindowMessages.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <imgui.h>

#include <gtest/gtest.h>

// Rows are sorted by name with letter case ignored; a name in two copies gives two rows, both
// with the gameplay copy's value (else the render copy's, else the generation copy's).
TEST(QVDebugInfoWindowTest, StatRowsAreSortedAndTakeTheFirstContextsValue)
{
    QVDebugInfoInput input;
    input.mGameplay[QVEnum("Time Delta")] = "0.016";
    input.mGameplay[QVEnum("count: entities")] = "92";
    input.mRender[QVEnum("Time Delta")] = "0.033";
    input.mRender[QVEnum("Draws")] = "140";
    input.mGeneration[QVEnum("Draws")] = "3";
    input.mGeneration[QVEnum("Alpha")] = "a";
    const auto rows = QVDebugInfoWindow::GetStatRows(input);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Alpha", "a"}, {"count: entities", "92"}, {"Draws", "140"}, {"Draws", "140"},
        {"Time Delta", "0.016"}, {"Time Delta", "0.016"}};
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(QVDebugInfoWindow::GetStatRows(QVDebugInfoInput()).empty());
}

// Every frame writes all thirteen options back, with their defaults where the table has none;
// a value the table holds (Blur 1 unticked) is written back as it is, the same frame. The
// scene's blur controls are drawn in the Options tab.
TEST(QVDebugInfoWindowTest, TheOptionsTabWritesAllThirteenOptionsBackEveryFrame)
{
    QVScript script;
    ASSERT_TRUE(script.Open());
    ASSERT_TRUE(script.RunString("Options = {Blur1 = false, RenderOptionFactor2 = 0.25}"));
    QVScriptVar options = script.GetGlobal("Options");
    QVFakeDebugPlatform platform;
    platform.mWidth = 800;
    platform.mHeight = 600;
    QVImguiIntegration integration(platform);
    ASSERT_TRUE(integration.Init(nullptr));
    ImGui::GetIO().IniFilename = nullptr;
    QVDebugInfoWindow window;
    QVDebugInfoInput input;
    int blurShown = 0;
    input.mBlurControls = [&blurShown] { ++blurShown; };
    // The Options tab is chosen by clicking it: two frames to lay out, a press, a release.
    for (int frame = 0; frame < 6; ++frame)
    {
        platform.mTicks += platform.mFrequency / 60;
        integration.NewFrame();
        window.Show(input, options);
        integration.SendDrawData();
        if (frame == 2 || frame == 3)
        {
            // "Options" is the second tab, right of "Stats", on the window's first row.
            integration.HandleWindowMessage(QV_WM_MOUSEMOVE, 0, QVOSMakeLParam(70, 18));
            integration.HandleWindowMessage(frame == 2 ? QV_WM_LBUTTONDOWN : QV_WM_LBUTTONUP, 0, 0);
        }
    }
    EXPECT_GT(blurShown, 0) << "the Options tab was shown";
    EXPECT_FALSE(options.GetBool("Blur1", true));
    EXPECT_TRUE(options.GetBool("Blur2", false));
    for (const char* key : {"FreeCam", "Wireframe", "WireframeOnly", "DebugPhysicsEffect", "RenderOption1",
                            "RenderOption2", "RenderOption3", "RenderOption4"})
    {
        EXPECT_TRUE(options.GetTableValue(key).IsBool()) << key;
        EXPECT_FALSE(options.GetBool(key, true)) << key;
    }
    EXPECT_FLOAT_EQ(options.GetFloat("RenderOptionFactor1", -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(options.GetFloat("RenderOptionFactor2", -1.0f), 0.25f);
    EXPECT_TRUE(options.GetTableValue("RenderOptionFactor3").IsNumber());
}
