/*
 * Checks what is handed to the desktop launcher when a folder or link is opened, and which error
 * codes come back. The fixture's hook stores each argument list and returns a chosen answer, so
 * its tests start no program. The last test runs without the fixture and so goes through the real
 * launch.
 */
#include "common/QVTestSupport.h"
#include "platform/os/QVOSPath.h"
#include "platform/os/QVOSShell.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace
{
// Records what would have been started instead of starting it.
class QVOSShellTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QVOSSetLaunchHook([this](const std::vector<std::string>& inArguments) {
            mLaunches.push_back(inArguments);
            return mAnswer;
        });
    }
    // The hook holds a pointer to this fixture, so it must be cleared before the fixture is
    // destroyed.
    void TearDown() override { QVOSSetLaunchHook(nullptr); }

    QVTempFolder mTemp;
    std::vector<std::vector<std::string>> mLaunches;
    int mAnswer = 0;
};
} // namespace

TEST_F(QVOSShellTest, FoldersOpenByTheirAbsolutePathAsOneArgument)
{
    mTemp.WriteFile("My Saves/x.lua", "x");
    const std::string logical = QVOSToLogicalPath(mTemp.GetPath().string()) + "\\my saves\\";
    ASSERT_EQ(QVOSOpenFolder(logical), 0);
    ASSERT_EQ(mLaunches.size(), 1u);
    // The canonical form has links resolved and no trailing separator; the stored case replaces
    // "my saves", and the space does not split the argument.
    const std::vector<std::string> expected = {"xdg-open", (std::filesystem::canonical(mTemp.GetPath()) / "My Saves").string()};
    EXPECT_EQ(mLaunches[0], expected);
}

TEST_F(QVOSShellTest, OnlyExistingFoldersOpen)
{
    mTemp.WriteFile("file.txt", "x");
    const std::string root = QVOSToLogicalPath(mTemp.GetPath().string());
    EXPECT_EQ(QVOSOpenFolder(root + "\\missing"), ENOENT);
    EXPECT_EQ(QVOSOpenFolder(root + "\\file.txt"), ENOTDIR);
    EXPECT_EQ(QVOSOpenFolder(""), ENOENT);
    // All three were refused before the launcher was reached.
    EXPECT_TRUE(mLaunches.empty());
}

TEST_F(QVOSShellTest, LinksAndLauncherAnswersPassThrough)
{
    mAnswer = ENOENT;
    EXPECT_EQ(QVOSOpenURL("https://example.org/a b;$(x)"), ENOENT);
    ASSERT_EQ(mLaunches.size(), 1u);
    // The space, semicolon and $(x) arrive unchanged in one argument.
    const std::vector<std::string> expected = {"xdg-open", "https://example.org/a b;$(x)"};
    EXPECT_EQ(mLaunches[0], expected);
}

TEST(QVOSLaunch, AMissingProgramIsAnErrorNotACrash)
{
    EXPECT_EQ(QVOSLaunch({"tolvar-no-such-program-7f3a"}), ENOENT);
    EXPECT_EQ(QVOSLaunch({}), EINVAL);
}
