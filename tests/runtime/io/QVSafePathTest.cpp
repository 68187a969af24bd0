/*
 * Tests the checks that keep file operations inside the game's folder. Two tables exercise the
 * text rules for relative paths and for single names. The fixture tests then call the checked
 * move, copy and write with the working folder set to Game inside the temporary folder. Paths that
 * leave Game would therefore land where the test can look for them, and refusals are counted
 * through mReports.
 */
#include "shell/QVShellTestSupport.h"
#include "common/QVScopedCurrentPath.h"

#include "runtime/io/QVSafePath.h"

#include <unistd.h>

TEST(QVSafePath, OnlyPlainRelativePathsPass)
{
    // Dots matter only as a whole path part: "a..b" and "..hidden" pass, but ".." is refused
    // wherever it stands. "Data\.." is refused although it would resolve to the starting folder,
    // so the rule goes by the text and not by where the path ends up.
    const std::pair<const char*, bool> cases[] = {
        {"UserData\\Save.lua", true},
        {"Mods\\MyMod\\Scripts\\a.lua", true},
        {"a..b\\c...lua", true},
        {"..hidden", true},
        {".\\Data\\x", true},
        {"", false},
        {"..", false},
        {"..\\x", false},
        {"Data\\..\\..\\x", false},
        {"Data/../x", false},
        {"Data\\..", false},
        {"\\etc\\passwd", false},
        {"/etc/passwd", false},
        {"C:\\Windows", false},
        {"C:x", false},
        {"Data\\x:stream", false},
    };
    for (const auto& [path, safe] : cases)
        EXPECT_EQ(QVIsSafeRelativePath(path), safe) << path;
}

namespace
{
// The checked forms work relative to the working folder: the test runs inside its tree.
class QVSafePathTest : public QVShellFolderTest
{
protected:
    void SetUp() override
    {
        QVShellFolderTest::SetUp();
        // Game has to exist before the working folder can be moved into it.
        std::filesystem::create_directory(mTemp.GetPath() / "Game");
        mInside.emplace(mTemp.GetPath() / "Game");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the process leaves Game before the base class
        // tears down its part.
        mInside.reset();
        QVShellFolderTest::TearDown();
    }

    // Optional because the folder it enters does not exist when the fixture is constructed, and so
    // that TearDown can end it early.
    std::optional<QVScopedCurrentPath> mInside;
};
} // namespace

TEST_F(QVSafePathTest, CheckedMoveAndCopyStayInsideTheGameFolder)
{
    mTemp.WriteFile("Game/UserData/Save.lua", "save");
    // Placed one level above the working folder, so "..\secret.txt" names a real file and the
    // calls below must fail by refusal, not because nothing was found.
    mTemp.WriteFile("secret.txt", "secret");

    EXPECT_TRUE(QVMoveFileChecked("UserData\\Save.lua", "UserData\\Moved.lua", false));
    EXPECT_EQ(Read("Game/UserData/Moved.lua"), "save");
    QVCopyFileChecked("UserData\\Moved.lua", "userdata\\Copy.lua", false);
    EXPECT_EQ(Read("Game/UserData/Copy.lua"), "save");
    EXPECT_EQ(mReports.GetCount(), 0u);

    EXPECT_FALSE(QVMoveFileChecked("..\\secret.txt", "UserData\\stolen.txt", false));
    QVCopyFileChecked("..\\secret.txt", "UserData\\stolen.txt", false);
    // Here the source is acceptable and the destination is absolute, which shows that both ends of
    // a copy are checked.
    QVCopyFileChecked("UserData\\Copy.lua", (mTemp.GetPath() / "dropped.lua").c_str(), false);
    EXPECT_TRUE(Exists("secret.txt"));
    EXPECT_FALSE(Exists("Game/UserData/stolen.txt"));
    EXPECT_FALSE(Exists("dropped.lua"));
    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].text, "MoveFile refused a path outside the game's folders: ..\\secret.txt");
    EXPECT_EQ(reports[1].text, "CopyFile refused a path outside the game's folders: ..\\secret.txt");
}

// Names from players, scripts and files: one plain file or folder name, never a path.
TEST(QVSafePath, OnlyPlainNamesAreFileNames)
{
    // Stricter than the relative path rule: separators are refused, and so are a lone dot, a line
    // break and a wildcard.
    const std::pair<const char*, bool> cases[] = {
        {"DefaultProfile", true}, {"My Mod", true}, {"a..b", true}, {"", false},
        {".", false}, {"..", false}, {"a\\b", false}, {"a/b", false},
        {"..\\x", false}, {"C:x", false}, {"a\nb", false}, {"a*b", false},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(QVIsPlainFileName(name), plain) << name;
}

// A data file is written whole inside the game's folder, replacing the old one; a path outside
// it or a file that is not ".lua" is refused with a report and nothing is written.
TEST_F(QVSafePathTest, DataFilesAreWrittenWholeInsideTheGameFolder)
{
    mTemp.WriteFile("Game/UserData/Old.lua", "return { Old = true }");
    EXPECT_TRUE(QVWriteDataFileChecked("UserData\\Old.lua", "return {}\n"));
    EXPECT_EQ(Read("Game/UserData/Old.lua"), "return {}\n");
    // No side file of this name may remain beside the finished one.
    EXPECT_FALSE(Exists("Game/UserData/Old.lua.tmp"));
    EXPECT_EQ(mReports.GetCount(), 0u);

    EXPECT_FALSE(QVWriteDataFileChecked("..\\Out.lua", "x"));
    EXPECT_FALSE(QVWriteDataFileChecked("UserData\\Old.exe", "x"));
    EXPECT_FALSE(QVWriteDataFileChecked((mTemp.GetPath() / "Abs.lua").c_str(), "x"));
    // This path has an acceptable form and extension; it fails because its folder does not exist.
    // It is reported as well, which makes the four reports counted below.
    EXPECT_FALSE(QVWriteDataFileChecked("Missing\\Folder\\x.lua", "x")) << "no folder is made";
    EXPECT_FALSE(Exists("Out.lua"));
    EXPECT_FALSE(Exists("Game/UserData/Old.exe"));
    EXPECT_FALSE(Exists("Abs.lua"));
    EXPECT_EQ(mReports.GetCount(), 4u);
}
