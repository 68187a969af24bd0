#include "shell/QVContextsGame.h"

#include "QVScopedWorkingFolder.h"
#include "common/QVTestSupport.h"
#include "game/QVGameplayContext.h"
#include "planets/QVGenerationContext.h"
#include "render/QVRenderContext.h"
#include "runtime/QVContextBlock.h"
#include "shell/QVMain.h"
#include "shell/QVSystem_Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The main routine asks the debug interface once per pass what it wants; the test uses that
// moment to count the passes and to press keys: Print Screen on pass 2, closing on pass 6.
int sPass = 0;

void PostMessageToWindow(uint32_t inMessage, uint64_t inFirst)
{
    QVOSMessage message;
    message.message = inMessage;
    message.wParam = inFirst;
    QVOSWindow::PostMessage(message);
}

void OnPass(bool& outWantsMouse, bool& outWantsKeyboard)
{
    outWantsMouse = false;
    outWantsKeyboard = false;
    ++sPass;
    if (sPass == 2)
        PostMessageToWindow(QV_WM_KEYUP, QV_VK_SNAPSHOT);
    if (sPass == 6)
        PostMessageToWindow(QV_WM_CLOSE, 0);
}

int IndexOf(const std::vector<std::string>& inLines, const std::string& inText)
{
    const auto found = std::find(inLines.begin(), inLines.end(), inText);
    return found == inLines.end() ? -1 : static_cast<int>(found - inLines.begin());
}

class QVContextsGameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        QVOSMessage leftover;
        while (QVOSWindow::PeekMessage(leftover))
        {
        }
        QVResetWindowFlags();
        sPass = 0;
        QVSetInputCaptureQuery(&OnPass);
    }
    void TearDown() override
    {
        QVSetInputCaptureQuery(nullptr);
        QVOSWindow::ForceCreateFailure(false);
        QVResetWindowFlags();
    }

    static bool RunGame(uint32_t inProcessorCount)
    {
        return QVRunGame(QVArray<QVString>(), [inProcessorCount]() -> QVGameInterface* {
            return new QVContextsGame(new QVGameplayContext(), new QVRenderContext(), new QVGenerationContext(),
                                      inProcessorCount);
        });
    }

    QVScopedWorkingFolder mFolder;
    QVReportRecorder mReports;
};
} // namespace

// The whole run on the three real contexts, with and without a render thread: start-up, frames
// until the window is closed (a screenshot request on the way reaches the render context's
// frame), shut-down, and the log's start and end lines.
TEST_F(QVContextsGameTest, RunsFramesUntilTheWindowIsClosed)
{
    for (uint32_t processors : {1u, 8u})
    {
        SCOPED_TRACE(processors);
        QVScopedWorkingFolder folder;
        QVReportRecorder reports;
        sPass = 0;
        QVResetWindowFlags();
        RunGame(processors);

        EXPECT_EQ(sPass, 6) << "five frames, then the pass that saw the window close";
        EXPECT_EQ(QVGetGameWindow(), nullptr);
        EXPECT_EQ(QVContextBlock::GetForThread().mpCurrent, nullptr);
        EXPECT_TRUE(reports.Contains("Unrecognized message type for Render: QVMSG_SAVE_SCREENSHOT"))
            << "the screenshot request went to the render context, whose frame handled it";

        const std::vector<std::string> lines = folder.ReadLog();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(IndexOf(lines, "Number of Cores: " + std::to_string(processors)), -1);
        const int init = IndexOf(lines, "GAME INIT");
        const int begin = IndexOf(lines, "BEGIN GAME");
        const int shutdown = IndexOf(lines, "GAME SHUTDOWN");
        const int cleanups = IndexOf(lines, "Static Cleanups");
        EXPECT_GT(init, 0);
        EXPECT_GT(begin, init);
        EXPECT_GT(shutdown, begin);
        EXPECT_GT(cleanups, shutdown);
        EXPECT_GT(IndexOf(lines, "Finished Static Cleanups"), cleanups);
        EXPECT_NE(IndexOf(lines, "GenerationContext Thread Start"), -1);
        EXPECT_EQ(IndexOf(lines, "RenderContext Thread Start") != -1, processors > 3)
            << "the render context has a thread of its own only above 3 processors";
        EXPECT_EQ(lines.back(), "END LOG");
    }
}

// A window that cannot be made ends the run before its first frame; the game still shuts down
// in order, the log is closed, and the run answers failure (the process exits non-zero).
TEST_F(QVContextsGameTest, WindowThatCannotBeCreatedEndsTheRunCleanly)
{
    QVOSWindow::ForceCreateFailure(true);
    EXPECT_FALSE(RunGame(8));
    EXPECT_EQ(sPass, 0);
    EXPECT_TRUE(mReports.Contains("Unable to create the game window: "));
    const std::vector<std::string> lines = mFolder.ReadLog();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(IndexOf(lines, "GAME SHUTDOWN"), -1);
    EXPECT_NE(IndexOf(lines, "Finished Static Cleanups"), -1);
    EXPECT_EQ(lines.back(), "END LOG");
}
