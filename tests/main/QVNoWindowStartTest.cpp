// The real game's start when its window cannot be made (no display): the executable's set-up and
// game object on the default content, with the window layer failing on purpose.

#include "main/QVRealGameFixture.h"

#include "game/QVGame.h"
#include "platform/window/QVOSWindow.h"
#include "shell/QVMain.h"

#include <gtest/gtest.h>

namespace
{
int sPasses = 0;

// The window layer fails on purpose for the life of the object.
struct QVFailingWindow
{
    QVFailingWindow() { QVOSWindow::ForceCreateFailure(true); }
    ~QVFailingWindow() { QVOSWindow::ForceCreateFailure(false); }
};

class QVNoWindowStartTest : public QVRealGameFixture
{
};
} // namespace

// Without a window the start ends where the window failed: one report (the missing window), no
// context starts (no device to miss, no content loaded into a device that is not there), no frame
// runs, and the game shuts down in order and closes its log.
TEST_F(QVNoWindowStartTest, TheStartEndsAtTheOneReport)
{
    sPasses = 0;
    QVSetInputCaptureQuery([](bool& outWantsMouse, bool& outWantsKeyboard) {
        outWantsMouse = false;
        outWantsKeyboard = false;
        ++sPasses;
    });
    bool started = true;
    {
        QVFailingWindow failing;
        started = QVRunGame(QVArray<QVString>(), []() -> QVGameInterface* { return new QVGame(4); });
    }
    mLog = QVReadFileBytes(mFolder.GetPath() / "TolvarLog.txt");

    EXPECT_FALSE(started);
    EXPECT_EQ(sPasses, 0) << "no frame ran";
    ASSERT_EQ(mReports.GetCount(), 1u) << testing::PrintToString(mReports.GetTexts());
    EXPECT_EQ(mReports.GetTexts()[0], "Unable to create the game window: window creation failed on purpose");
    EXPECT_EQ(Count("<ERROR>"), 1u) << mLog;
    EXPECT_EQ(Count("START-UP FAILED: no game window"), 1u) << mLog;
    for (const char* notReached : {"START-UP FAILED: no render device", "RENDER CONTEXT INIT", "GENERATION CONTEXT INIT",
                                   "GAMEPLAY CONTEXT INIT", "BEGIN GAME", "Thread Start"})
        EXPECT_EQ(Count(notReached), 0u) << notReached << "\n" << mLog;
    EXPECT_EQ(Count("GAME SHUTDOWN"), 1u) << mLog;
    EXPECT_EQ(Count("Finished Static Cleanups"), 1u) << mLog;
    const std::string ending = "END LOG\r\n";
    ASSERT_GE(mLog.size(), ending.size());
    EXPECT_EQ(mLog.substr(mLog.size() - ending.size()), ending);
}
