/*
 * Checks how logical backslash paths become native slash paths, and how names written in the wrong
 * case are matched to what is on disk. The separator test works on plain strings. The fixture
 * tests build a small tree in a temporary folder, append logical parts to its converted root and
 * compare the result with the native root plus the names really stored there.
 */
#include "common/QVTestSupport.h"
#include "platform/os/QVOSPath.h"

#include <gtest/gtest.h>

namespace
{
// A temporary tree with names in mixed case.
class QVOSPathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mTemp.WriteFile("Data/Textures/Ship.png", "png");
        mTemp.WriteFile("Data/readme.txt", "x");
        mRoot = mTemp.GetPath().string();
        // The root is converted but keeps its exact case, so only the parts a test appends can
        // need a search.
        mLogicalRoot = QVOSToLogicalPath(mRoot);
    }

    QVTempFolder mTemp;
    std::string mRoot;
    std::string mLogicalRoot;
};
} // namespace

TEST(QVOSPathSeparators, ConvertOnlyTheSeparators)
{
    EXPECT_EQ(QVOSToNativeSeparators("Data\\Textures\\x.png"), "Data/Textures/x.png");
    EXPECT_EQ(QVOSToNativeSeparators("Mods\\"), "Mods/");
    EXPECT_EQ(QVOSToNativeSeparators("a/b\\c"), "a/b/c");
    EXPECT_EQ(QVOSToLogicalPath("/home/player/tolvar"), "\\home\\player\\tolvar");
    EXPECT_EQ(QVOSToLogicalPath("Data/x.TXT"), "Data\\x.TXT");
}

TEST_F(QVOSPathTest, ExactPathsAreOnlyConverted)
{
    EXPECT_EQ(QVOSResolvePath(mLogicalRoot + "\\Data\\Textures\\Ship.png"), mRoot + "/Data/Textures/Ship.png");
    // A trailing separator is converted and kept, not trimmed.
    EXPECT_EQ(QVOSResolvePath(mLogicalRoot + "\\Data\\"), mRoot + "/Data/");
}

TEST_F(QVOSPathTest, MissingNamesAreFoundIgnoringCaseComponentByComponent)
{
    EXPECT_EQ(QVOSResolvePath(mLogicalRoot + "\\DATA\\textures\\SHIP.PNG"), mRoot + "/Data/Textures/Ship.png");
    EXPECT_EQ(QVOSResolvePath(mLogicalRoot + "\\data\\ReadMe.TXT"), mRoot + "/Data/readme.txt");
    EXPECT_EQ(QVOSResolvePath(mLogicalRoot + "\\data\\"), mRoot + "/Data/");
    // Mixed separators and "." parts still resolve.
    EXPECT_EQ(QVOSResolvePath(mLogicalRoot + "/data\\.\\TEXTURES/ship.png"), mRoot + "/Data/./Textures/Ship.png");
}

TEST_F(QVOSPathTest, TheRestIsKeptFromTheFirstComponentThatMatchesNothing)
{
    // A file about to be created in an existing folder named in another case.
    EXPECT_EQ(QVOSResolvePath(mLogicalRoot + "\\data\\New.txt"), mRoot + "/Data/New.txt");
    // DATA matches Data, but Saves matches nothing, so Saves/Slot/save.lua keeps its spelling and
    // gets only new separators.
    EXPECT_EQ(QVOSResolvePath(mLogicalRoot + "\\DATA\\Saves\\Slot\\save.lua"), mRoot + "/Data/Saves/Slot/save.lua");
}

TEST_F(QVOSPathTest, SeveralMatchesTakeTheFirstInByteOrder)
{
    mTemp.WriteFile("Pair/ab.txt", "lower");
    mTemp.WriteFile("Pair/AB.txt", "upper");
    // Ab.TXT fits both files and equals neither. 'A' (65) sorts before 'a' (97), so AB.txt is
    // taken.
    EXPECT_EQ(QVOSResolvePath(mLogicalRoot + "\\Pair\\Ab.TXT"), mRoot + "/Pair/AB.txt");
    // The exact name always wins.
    EXPECT_EQ(QVOSResolvePath(mLogicalRoot + "\\Pair\\ab.txt"), mRoot + "/Pair/ab.txt");
}

TEST_F(QVOSPathTest, EmptyPathStaysEmpty)
{
    EXPECT_EQ(QVOSResolvePath(""), "");
}
