/*
 * Exercises the file layer on real files in a temporary folder. Tests create files through the
 * standard library, call the layer with backslash paths, often in another letter case, and then
 * look at the disk directly. Calls answer 0 or an errno value, and refusals are checked together
 * with the files they must leave untouched. A fault hook shared by the whole layer can make a
 * chosen operation fail.
 */
#include "common/QVTestSupport.h"
#include "platform/os/QVOSFiles.h"
#include "platform/os/QVOSPath.h"
#include "platform/os/QVOSTime.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Sets the access and modification times alike. ASSERT_EQ leaves only this helper, not the calling
// test, and needs a void function.
void SetModificationTime(const std::filesystem::path& inPath, time_t inSeconds)
{
    const timespec times[2] = {{inSeconds, 0}, {inSeconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, inPath.c_str(), times, 0), 0);
}

class QVOSFilesTest : public testing::Test
{
protected:
    // The hook is global, so it is cleared here even when a failed assertion ends a test before
    // its own reset.
    void TearDown() override { QVOSSetFileFaultHook(nullptr); }

    // The logical (backslash) form of a path under the temporary folder.
    std::string Logical(const std::string& inRelative) const
    {
        // An empty argument gives the temporary folder itself with a trailing separator, as the
        // listing tests use it.
        return QVOSToLogicalPath(mTemp.GetPath().string() + "/" + inRelative);
    }

    // googletest builds a new fixture for each test, so each gets its own QVTempFolder object.
    QVTempFolder mTemp;
};

constexpr time_t QV_TEST_TIME = 1704164645; // 2024-01-02 03:04:05 UTC
} // namespace

TEST(QVOSTime, FileTimesCountTicksSince1601)
{
    EXPECT_EQ(QVOSFileTimeFromUnix(0, 0), QV_OS_UNIX_EPOCH_TICKS);
    // A tick is 100 ns, so 500 ns add 5 ticks.
    EXPECT_EQ(QVOSFileTimeFromUnix(QV_TEST_TIME, 500), QV_OS_UNIX_EPOCH_TICKS + QV_TEST_TIME * QV_OS_TICKS_PER_SECOND + 5);
    // Times before 1970 count down from the epoch instead of wrapping.
    EXPECT_EQ(QVOSFileTimeFromUnix(-1, 0), QV_OS_UNIX_EPOCH_TICKS - QV_OS_TICKS_PER_SECOND);
}

TEST_F(QVOSFilesTest, ListingIsSortedAndHoldsEveryEntryButDots)
{
    mTemp.WriteFile("b.txt", "0123456789");
    mTemp.WriteFile("A.txt", "");
    std::filesystem::create_directory(mTemp.GetPath() / "sub");
    SetModificationTime(mTemp.GetPath() / "b.txt", QV_TEST_TIME);

    std::vector<QVOSFileInfo> entries;
    ASSERT_EQ(QVOSListFolder(Logical(""), entries), 0);
    // The entries "." and ".." would make it five.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "A.txt");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[0].size, 0u);
    EXPECT_EQ(entries[1].name, "b.txt");
    EXPECT_EQ(entries[1].size, 10u);
    EXPECT_EQ(entries[1].lastWriteTime, QVOSFileTimeFromUnix(QV_TEST_TIME, 0));
    // No creation time on Linux: the modification time stands in.
    EXPECT_EQ(entries[1].creationTime, entries[1].lastWriteTime);
    EXPECT_EQ(entries[2].name, "sub");
    EXPECT_TRUE(entries[2].isDirectory);

    EXPECT_EQ(QVOSListFolder(Logical("missing\\"), entries), ENOENT);
}

TEST_F(QVOSFilesTest, DanglingLinksAreListedAsEmptyFiles)
{
    // The target does not exist, so following the link for its size and time fails; the entry must
    // still be listed.
    std::filesystem::create_symlink(mTemp.GetPath() / "nowhere", mTemp.GetPath() / "link");
    std::vector<QVOSFileInfo> entries;
    ASSERT_EQ(QVOSListFolder(Logical(""), entries), 0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "link");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[0].size, 0u);
}

TEST_F(QVOSFilesTest, ReadFileGivesTimesAndSizeAndRefusesFolders)
{
    mTemp.WriteFile("Data/file.bin", "abc");
    SetModificationTime(mTemp.GetPath() / "Data/file.bin", QV_TEST_TIME);
    QVOSReadFile file;
    // The file was made as Data/file.bin: folder and file names are both matched without regard to
    // case.
    ASSERT_EQ(file.Open(Logical("DATA\\FILE.BIN")), 0);
    int64_t creation = 0;
    int64_t lastWrite = 0;
    uint64_t size = 0;
    EXPECT_EQ(file.GetTimes(creation, lastWrite), 0);
    EXPECT_EQ(file.GetSize(size), 0);
    EXPECT_EQ(lastWrite, QVOSFileTimeFromUnix(QV_TEST_TIME, 0));
    EXPECT_EQ(creation, lastWrite);
    EXPECT_EQ(size, 3u);

    QVOSReadFile folder;
    // Linux lets a folder be opened for reading, so this refusal takes a check of its own. After
    // it the object holds no open file, hence EBADF, and it can be used for another Open.
    EXPECT_EQ(folder.Open(Logical("Data")), EISDIR);
    EXPECT_EQ(folder.GetSize(size), EBADF);
    EXPECT_EQ(folder.Open(Logical("Data\\none.bin")), ENOENT);
}

TEST_F(QVOSFilesTest, CopyKeepsBytesModeAndModificationTimeAndLeavesNoTemporaryFile)
{
    // The length is given because the text holds a zero byte, where a plain C string would end.
    const auto source = mTemp.WriteFile("src.dat", std::string("a\0b\r\n", 5));
    // A mode unlike the usual default for new files, so that a match shows it was copied.
    chmod(source.c_str(), 0640);
    SetModificationTime(source, QV_TEST_TIME);

    ASSERT_EQ(QVOSCopyFile(Logical("SRC.dat"), Logical("copy.dat"), true), 0);
    EXPECT_EQ(QVReadFileBytes(mTemp.GetPath() / "copy.dat"), std::string("a\0b\r\n", 5));
    struct stat status;
    ASSERT_EQ(stat((mTemp.GetPath() / "copy.dat").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(status.st_mtim.tv_sec, QV_TEST_TIME);

    std::vector<QVOSFileInfo> entries;
    ASSERT_EQ(QVOSListFolder(Logical(""), entries), 0);
    // Just the source and the copy: a leftover temporary file would be a third entry.
    EXPECT_EQ(entries.size(), 2u);
}

TEST_F(QVOSFilesTest, CopyRefusals)
{
    mTemp.WriteFile("src.dat", "new");
    mTemp.WriteFile("old.dat", "old");
    std::filesystem::create_directory(mTemp.GetPath() / "folder");

    // With true as the last argument an existing target is refused; with false, as further down,
    // it is replaced.
    EXPECT_EQ(QVOSCopyFile(Logical("src.dat"), Logical("old.dat"), true), EEXIST);
    EXPECT_EQ(QVReadFileBytes(mTemp.GetPath() / "old.dat"), "old");
    // Onto itself (also through another case) the file would be emptied: refused.
    EXPECT_EQ(QVOSCopyFile(Logical("src.dat"), Logical("SRC.DAT"), false), EINVAL);
    EXPECT_EQ(QVReadFileBytes(mTemp.GetPath() / "src.dat"), "new");
    // A folder is refused as the target as well as the source; the file is not placed inside it.
    EXPECT_EQ(QVOSCopyFile(Logical("src.dat"), Logical("folder"), false), EISDIR);
    EXPECT_EQ(QVOSCopyFile(Logical("folder"), Logical("x.dat"), false), EISDIR);
    EXPECT_EQ(QVOSCopyFile(Logical("none.dat"), Logical("x.dat"), false), ENOENT);

    // OLD.dat resolves to the existing old.dat, so that file is replaced and no second one appears
    // beside it.
    EXPECT_EQ(QVOSCopyFile(Logical("src.dat"), Logical("OLD.dat"), false), 0);
    EXPECT_EQ(QVReadFileBytes(mTemp.GetPath() / "old.dat"), "new");
}

TEST_F(QVOSFilesTest, MoveNeverReplacesAnExistingEntry)
{
    mTemp.WriteFile("a.txt", "a");
    mTemp.WriteFile("b.txt", "b");
    // A plain POSIX rename would silently replace b.txt, so the refusal has to be made on purpose.
    EXPECT_EQ(QVOSMoveFile(Logical("a.txt"), Logical("b.txt")), EEXIST);
    EXPECT_EQ(QVReadFileBytes(mTemp.GetPath() / "a.txt"), "a");
    EXPECT_EQ(QVReadFileBytes(mTemp.GetPath() / "b.txt"), "b");

    EXPECT_EQ(QVOSMoveFile(Logical("A.TXT"), Logical("c.txt")), 0);
    EXPECT_FALSE(std::filesystem::exists(mTemp.GetPath() / "a.txt"));
    EXPECT_EQ(QVReadFileBytes(mTemp.GetPath() / "c.txt"), "a");
    EXPECT_EQ(QVOSMoveFile(Logical("a.txt"), Logical("d.txt")), ENOENT);

    std::filesystem::create_directory(mTemp.GetPath() / "Folder");
    // Folders move the same way, and are also found in another letter case.
    EXPECT_EQ(QVOSMoveFile(Logical("folder"), Logical("Renamed")), 0);
    EXPECT_TRUE(std::filesystem::is_directory(mTemp.GetPath() / "Renamed"));
}

TEST_F(QVOSFilesTest, DeleteAndMakeFolder)
{
    mTemp.WriteFile("Doomed.txt", "x");
    EXPECT_EQ(QVOSDeleteFile(Logical("doomed.TXT")), 0);
    EXPECT_FALSE(std::filesystem::exists(mTemp.GetPath() / "Doomed.txt"));
    EXPECT_EQ(QVOSDeleteFile(Logical("doomed.TXT")), ENOENT);

    EXPECT_EQ(QVOSMakeFolder(Logical("New")), 0);
    // A Linux file system would usually accept both New and NEW; here they count as the same name.
    EXPECT_EQ(QVOSMakeFolder(Logical("NEW")), EEXIST);
    // Missing parents are not created.
    EXPECT_EQ(QVOSMakeFolder(Logical("a\\b")), ENOENT);
    // Deleting is for files only: even an empty folder stays.
    EXPECT_EQ(QVOSDeleteFile(Logical("new")), EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(mTemp.GetPath() / "New"));
}

TEST_F(QVOSFilesTest, TheFaultHookFailsTheNamedOperation)
{
    mTemp.WriteFile("f.txt", "x");
    // The hook returns the errno to fail with, or 0 to let the operation run. Only deletes fail
    // here, so the copy below succeeds with the hook still set.
    QVOSSetFileFaultHook([](QVOSFileOperation inOperation, const std::string&) {
        return inOperation == QVOSFileOperation::QV_OS_DELETE ? EACCES : 0;
    });
    EXPECT_EQ(QVOSDeleteFile(Logical("f.txt")), EACCES);
    // The fault takes the place of the delete, so the file is still there.
    EXPECT_TRUE(std::filesystem::exists(mTemp.GetPath() / "f.txt"));
    EXPECT_EQ(QVOSCopyFile(Logical("f.txt"), Logical("g.txt"), true), 0);
    QVOSSetFileFaultHook(nullptr);
    EXPECT_EQ(QVOSDeleteFile(Logical("f.txt")), 0);
}

TEST(QVOSWorkingFolder, MatchesTheProcessFolder)
{
    std::string folder;
    ASSERT_EQ(QVOSGetWorkingFolder(folder), 0);
    // Compared without conversion, so the folder comes in the system's own form and not as a
    // backslash path.
    EXPECT_EQ(std::filesystem::path(folder), std::filesystem::current_path());
}
