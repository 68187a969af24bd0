/*
 * Runs the file functions against real files in a temporary folder. Tests place files through
 * mTemp with host paths, then call the function under test with a backslash path from Logical().
 * Results are checked in up to three places: the disk, the log lines by tag, and the reports
 * gathered in mReports. Which of the log and the reports a function uses for success, refusal or
 * failure is part of what is tested. Some tests also install a fault hook to make a chosen system
 * operation fail, and TearDown removes it.
 */
#include "shell/QVShellTestSupport.h"

#include "platform/os/QVOSError.h"
#include "platform/os/QVOSFiles.h"
#include "platform/os/QVOSTime.h"
#include "runtime/io/QVFileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr time_t QV_TEST_TIME = 1704164645; // 2024-01-02 03:04:05 UTC

// Expected reports take their system text from this lookup instead of a literal, so they do not
// depend on how the platform words an error.
QVString ErrorText(int inCode)
{
    return QVString(QVOSGetErrorText(inCode));
}

class QVFileSystemTest : public QVShellFolderTest
{
protected:
    void TearDown() override
    {
        // The hook is set through a free function and does not belong to the fixture, so one left
        // in place would keep failing file operations in later tests. It goes first, so that the
        // base class tears down without injected errors.
        QVOSSetFileFaultHook(nullptr);
        QVShellFolderTest::TearDown();
    }

    void SetTime(const std::string& inRelative, time_t inSeconds) const
    {
        // The first entry is the access time and the second the modification time. The nanoseconds
        // are 0 so that the result equals QVOSFileTimeFromUnix(inSeconds, 0) exactly.
        const timespec times[2] = {{inSeconds, 0}, {inSeconds, 0}};
        // A failed ASSERT here returns from this helper, not from the test that called it, which
        // then carries on with the wrong time on the file.
        ASSERT_EQ(utimensat(AT_FDCWD, (mTemp.GetPath() / inRelative).c_str(), times, 0), 0);
    }

    // Turns a list into standard strings so that one EXPECT_EQ compares content, count and order
    // together.
    std::vector<std::string> Texts(const QVArray<QVString>& inNames) const
    {
        std::vector<std::string> texts;
        for (const QVString& name : inNames)
            texts.push_back(name.GetStd());
        return texts;
    }
};
} // namespace

TEST_F(QVFileSystemTest, ListingSkipsFoldersAndEmptyFiles)
{
    mTemp.WriteFile("Logs/empty.txt", "");
    mTemp.WriteFile("Logs/ten.txt", "0123456789");
    mTemp.WriteFile("Logs/game.004.txt", "abc");
    mTemp.WriteFile("Logs/Old/inside.txt", "abc");
    SetTime("Logs/ten.txt", QV_TEST_TIME);

    QVArray<QVFilePath> entries;
    // An entry already in the array shows that listing appends and does not clear: "kept.txt"
    // stays at index 0 and the two files found bring the count to 3.
    entries.Add(QVFilePath("kept.txt"));
    ASSERT_TRUE(QVListDirectory(Logical("Logs\\"), entries));
    ASSERT_EQ(entries.GetCount(), 3);
    EXPECT_EQ(entries[0].GetFullPath(), "kept.txt");

    // Entries are expected in name order, "game" before "ten", although ten.txt was written first.
    // The file inside Old does not appear, so the listing stays at one level.
    EXPECT_EQ(entries[1].GetFullPath(), Logical("Logs\\game.004.txt"));
    EXPECT_TRUE(entries[1].IsNumbered());
    EXPECT_EQ(entries[1].GetNumber(), 4);
    EXPECT_EQ(entries[1].GetName(), "game");

    EXPECT_EQ(entries[2].GetFullPath(), Logical("Logs\\ten.txt"));
    EXPECT_EQ(entries[2].GetSize(), 10u);
    EXPECT_EQ(entries[2].GetLastWriteTime(), QVOSFileTimeFromUnix(QV_TEST_TIME, 0));
    // The creation time is expected to equal the modification time given by SetTime, not the
    // moment the test made the file.
    EXPECT_EQ(entries[2].GetCreationTime(), QVOSFileTimeFromUnix(QV_TEST_TIME, 0));
}

TEST_F(QVFileSystemTest, ListingFailsOnlyWhenTheFolderCannotBeSearched)
{
    mTemp.WriteFile("Empty/zero.bin", "");
    QVArray<QVFilePath> entries;
    // A folder that is found but has nothing to list is a success with no entries. False is kept
    // for a folder that is not there or an empty path, and these failures make no report, so the
    // return value is the sole sign of them.
    EXPECT_TRUE(QVListDirectory(Logical("Empty\\"), entries));
    EXPECT_EQ(entries.GetCount(), 0);
    EXPECT_FALSE(QVListDirectory(Logical("Missing\\"), entries));
    EXPECT_FALSE(QVListDirectory("", entries));
    QVArray<QVString> names;
    EXPECT_FALSE(QVListFileNames(Logical("Missing\\"), names));
    EXPECT_FALSE(QVListSubdirectories(Logical("Missing\\"), names));
    EXPECT_FALSE(QVListSubdirectories("", names));
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVFileSystemTest, ListingFindsAFolderNamedInAnotherCase)
{
    mTemp.WriteFile("Scripts/Main.lua", "x = 1");
    QVArray<QVString> names;
    ASSERT_TRUE(QVListFileNames(Logical("SCRIPTS\\"), names));
    // The folder text as given, the file's name as stored.
    EXPECT_EQ(Texts(names), std::vector<std::string>{Logical("SCRIPTS\\Main.lua").GetStd()});
}

TEST_F(QVFileSystemTest, SubfoldersAreFoldersNotEmptyFiles)
{
    std::filesystem::create_directories(mTemp.GetPath() / "Mods/B");
    std::filesystem::create_directories(mTemp.GetPath() / "Mods/A");
    // A zero-length file sits beside the folders to show that size 0 is not taken as the mark of a
    // folder.
    mTemp.WriteFile("Mods/EmptyFile", "");
    mTemp.WriteFile("Mods/readme.txt", "x");

    QVArray<QVString> names;
    ASSERT_TRUE(QVListSubdirectories(Logical("Mods\\"), names));
    // Subfolder paths end in a backslash, ready for a file name to be appended, and come in name
    // order although B was made first.
    const std::vector<std::string> expected = {Logical("Mods\\A\\").GetStd(), Logical("Mods\\B\\").GetStd()};
    EXPECT_EQ(Texts(names), expected);
}

TEST_F(QVFileSystemTest, FilesModifiedSinceReportsEachChangeOnce)
{
    mTemp.WriteFile("Hot/old.lua", "old");
    mTemp.WriteFile("Hot/new.lua", "new");
    mTemp.WriteFile("Hot/newer.lua", "newer");
    SetTime("Hot/old.lua", QV_TEST_TIME);
    SetTime("Hot/new.lua", QV_TEST_TIME + 10);
    SetTime("Hot/newer.lua", QV_TEST_TIME + 20);
    // This is exactly the time of old.lua. The comparison is strict, so that file is left out
    // while the ones 10 and 20 seconds later are listed.
    const int64_t since = QVOSFileTimeFromUnix(QV_TEST_TIME, 0);

    QVArray<QVString> paths;
    const int64_t newest = QVGetFilesModifiedSince(Logical("Hot\\"), paths, since);
    EXPECT_EQ(newest, QVOSFileTimeFromUnix(QV_TEST_TIME + 20, 0));
    const std::vector<std::string> expected = {Logical("Hot\\new.lua").GetStd(), Logical("Hot\\newer.lua").GetStd()};
    EXPECT_EQ(Texts(paths), expected);

    QVArray<QVString> again;
    // The newest time found is meant to be passed back as the next starting point: newer.lua now
    // equals it and is not listed again. With nothing newer, or with no such folder, the starting
    // value itself is returned, so a caller can store the result without checking it.
    EXPECT_EQ(QVGetFilesModifiedSince(Logical("Hot\\"), again, newest), newest);
    EXPECT_EQ(again.GetCount(), 0);
    EXPECT_EQ(QVGetFilesModifiedSince(Logical("Missing\\"), again, since), since);
}

TEST_F(QVFileSystemTest, FileDataOfAFile)
{
    mTemp.WriteFile("Data/Shader.004.qvs", "12345");
    mTemp.WriteFile("Data/zero.bin", "");
    SetTime("Data/Shader.004.qvs", QV_TEST_TIME);

    // Starts from an unrelated path with number 7, so values left over from earlier use would
    // show.
    QVFilePath entry("stale\\value.007.txt");
    ASSERT_TRUE(QVGetFileData(Logical("data\\shader.004.QVS"), entry));
    // The lookup ignores case, but the entry keeps the caller's spelling and not the stored
    // "Shader.004.qvs".
    EXPECT_EQ(entry.GetFullPath(), Logical("data\\shader.004.QVS"));
    EXPECT_EQ(entry.GetNumber(), 4);
    EXPECT_EQ(entry.GetSize(), 5u);
    EXPECT_EQ(entry.GetLastWriteTime(), QVOSFileTimeFromUnix(QV_TEST_TIME, 0));
    EXPECT_EQ(entry.GetCreationTime(), entry.GetLastWriteTime());

    // Unlike a listing, a direct query accepts a zero-length file. Reusing the entry also shows
    // that the number 4 from the previous call is gone.
    ASSERT_TRUE(QVGetFileData(Logical("Data\\zero.bin"), entry));
    EXPECT_EQ(entry.GetSize(), 0u);
    EXPECT_FALSE(entry.IsNumbered());
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVFileSystemTest, FileDataOfNoPathIsTheCurrentTime)
{
    QVFilePath entry("Logs\\game.004.txt");
    const int64_t before = QVOSGetSystemFileTime();
    // An empty path is a success here, not an error: both times become the current time and the
    // old path and number are cleared.
    ASSERT_TRUE(QVGetFileData("", entry));
    EXPECT_EQ(entry.GetFullPath(), "");
    EXPECT_FALSE(entry.IsNumbered());
    // The clock was read before the call, so the entry's time can be equal or later but not
    // earlier.
    EXPECT_GE(entry.GetCreationTime(), before);
    EXPECT_EQ(entry.GetLastWriteTime(), entry.GetCreationTime());
    EXPECT_EQ(entry.GetSize(), 0u);
}

TEST_F(QVFileSystemTest, FileDataOfAMissingFileOrAFolderIsReported)
{
    std::filesystem::create_directory(mTemp.GetPath() / "Folder");
    QVFilePath entry;
    EXPECT_FALSE(QVGetFileData(Logical("none.txt"), entry));
    EXPECT_FALSE(QVGetFileData(Logical("Folder"), entry));
    // When no file is found the entry stays without a path. A file that is found but whose time or
    // size query fails keeps its path, as the next test shows.
    EXPECT_EQ(entry.GetFullPath(), "");
    EXPECT_EQ(entry.GetSize(), 0u);
    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, "QVGetFileData() Cannot find file: " + Logical("none.txt"));
    EXPECT_EQ(reports[1].text, "QVGetFileData() Cannot find file: " + Logical("Folder"));
}

TEST_F(QVFileSystemTest, FailedTimeAndSizeQueriesAreReportedAndZeroed)
{
    mTemp.WriteFile("f.txt", "abc");
    for (QVOSFileOperation failing : {QVOSFileOperation::QV_OS_GET_TIMES, QVOSFileOperation::QV_OS_GET_SIZE})
    {
        // A new recorder for each pass keeps the count at one report per injected fault.
        QVReportRecorder reports;
        // The hook returns the error code an operation should fail with, or 0 to let it run. The
        // operation is captured by value because the hook stays installed after this pass's
        // variable has gone.
        QVOSSetFileFaultHook([failing](QVOSFileOperation inOperation, const std::string&) {
            return inOperation == failing ? EIO : 0;
        });
        QVFilePath entry;
        EXPECT_FALSE(QVGetFileData(Logical("f.txt"), entry));
        // The call returns false, yet the entry is still filled with what could be read: the size
        // of 3 survives a failed time query, and the times survive a failed size query. Only the
        // failed part is zero.
        EXPECT_EQ(entry.GetFullPath(), Logical("f.txt"));
        const auto list = reports.GetReports();
        ASSERT_EQ(list.size(), 1u);
        if (failing == QVOSFileOperation::QV_OS_GET_TIMES)
        {
            EXPECT_EQ(list[0].text, "GetFileTime() failed for path: " + Logical("f.txt") + ErrorText(EIO));
            EXPECT_EQ(entry.GetCreationTime(), 0);
            EXPECT_EQ(entry.GetLastWriteTime(), 0);
            EXPECT_EQ(entry.GetSize(), 3u);
        }
        else
        {
            EXPECT_EQ(list[0].text, "GetFileSizeEx() failed for path: " + Logical("f.txt") + ErrorText(EIO));
            EXPECT_NE(entry.GetLastWriteTime(), 0);
            EXPECT_EQ(entry.GetSize(), 0u);
        }
    }
}

TEST_F(QVFileSystemTest, FileExistsForFilesOnly)
{
    mTemp.WriteFile("Saves/Slot.lua", "x");
    mTemp.WriteFile("Saves/empty.lua", "");
    EXPECT_TRUE(QVFileExists(Logical("Saves\\Slot.lua")));
    EXPECT_TRUE(QVFileExists(Logical("saves\\SLOT.LUA")));
    EXPECT_TRUE(QVFileExists(Logical("Saves\\empty.lua")));
    // A folder does not count as an existing file, whereas the zero-length file above does.
    EXPECT_FALSE(QVFileExists(Logical("Saves")));
    EXPECT_FALSE(QVFileExists(Logical("Saves\\none.lua")));
    EXPECT_FALSE(QVFileExists(""));
}

TEST_F(QVFileSystemTest, CleanDirectoryDeletesListedFilesLastFirst)
{
    mTemp.WriteFile("Cache/a.qvs", "a");
    mTemp.WriteFile("Cache/b.qvs", "b");
    mTemp.WriteFile("Cache/empty.qvs", "");
    mTemp.WriteFile("Cache/Sub/c.qvs", "c");
    // What survives is what QVListDirectory also skips: the zero-length file and the subfolder
    // with its contents. A cleaned folder is therefore not necessarily empty.
    QVCleanDirectory(Logical("Cache\\"));

    EXPECT_FALSE(Exists("Cache/a.qvs"));
    EXPECT_FALSE(Exists("Cache/b.qvs"));
    EXPECT_TRUE(Exists("Cache/empty.qvs"));
    EXPECT_TRUE(Exists("Cache/Sub/c.qvs"));
    // The listing has a.qvs first, and deletion runs from its end, so b.qvs is logged before
    // a.qvs. The summary line comes after both.
    const std::vector<std::string> expected = {
        "Delete file succeeded:" + Logical("Cache\\b.qvs").GetStd(),
        "Delete file succeeded:" + Logical("Cache\\a.qvs").GetStd(),
        "Directory Cleaned: " + Logical("Cache\\").GetStd(),
    };
    EXPECT_EQ(LogLines(QVLog::QV_LOG_TAG), expected);
}

TEST_F(QVFileSystemTest, MakeDirectoryMakesOneLevel)
{
    mTemp.WriteFile("AFile", "x");
    QVMakeDirectory(Logical("Saves"));
    EXPECT_TRUE(std::filesystem::is_directory(mTemp.GetPath() / "Saves"));
    // A name already taken is accepted silently, whether by the same folder, by the same folder in
    // another case, or by a plain file. Silence therefore does not prove that a folder is there.
    QVMakeDirectory(Logical("Saves"));
    QVMakeDirectory(Logical("SAVES"));
    QVMakeDirectory(Logical("AFile"));
    EXPECT_EQ(mReports.GetCount(), 0u);

    // The parent is not created on the way, so the call fails with ENOENT and leaves nothing
    // behind.
    QVMakeDirectory(Logical("Missing\\Child"));
    EXPECT_FALSE(Exists("Missing"));
    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "QVMakeDirectory Error: " + ErrorText(ENOENT));
}

TEST_F(QVFileSystemTest, MoveLogsItsSuccess)
{
    mTemp.WriteFile("Saves/Quick.lua", "save");
    // The source is found although its case differs from the stored name. The log line below
    // repeats the spelling passed in, not the one on disk.
    ASSERT_TRUE(QVMoveFile(Logical("saves\\quick.lua"), Logical("Saves\\Slot1.lua"), false));
    EXPECT_FALSE(Exists("Saves/Quick.lua"));
    EXPECT_EQ(Read("Saves/Slot1.lua"), "save");
    // No closing quote after the destination.
    const std::vector<std::string> expected = {
        "Move file succeeded: from \"" + Logical("saves\\quick.lua").GetStd() + "\" to \"" + Logical("Saves\\Slot1.lua").GetStd()};
    EXPECT_EQ(LogLines(QVLog::QV_LOG_TAG), expected);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVFileSystemTest, MoveOntoAFileWithoutOverwriteTouchesNothing)
{
    mTemp.WriteFile("a.txt", "a");
    mTemp.WriteFile("b.txt", "b");
    // "B.TXT" has to be matched with the stored b.txt. On a case-sensitive disk a plain rename
    // would otherwise succeed and leave two files that differ only in case.
    EXPECT_FALSE(QVMoveFile(Logical("a.txt"), Logical("B.TXT"), false));
    EXPECT_EQ(Read("a.txt"), "a");
    EXPECT_EQ(Read("b.txt"), "b");
    // This refusal goes to the error log and makes no report, while a move that the system rejects
    // is reported.
    const std::vector<std::string> expected = {"QVMoveFile failed to delete existing file: " + Logical("B.TXT").GetStd()};
    EXPECT_EQ(LogLines(QVLog::QV_ERROR_TAG), expected);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVFileSystemTest, MoveWithOverwriteDeletesTheDestinationFirst)
{
    mTemp.WriteFile("a.txt", "a");
    mTemp.WriteFile("b.txt", "b");
    EXPECT_TRUE(QVMoveFile(Logical("a.txt"), Logical("b.txt"), true));
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_EQ(Read("b.txt"), "a");
    // The order of the lines matters: the old destination is deleted before the move, so its
    // content is already gone when the move starts.
    const std::vector<std::string> expected = {
        "Delete file succeeded:" + Logical("b.txt").GetStd(),
        "Move file succeeded: from \"" + Logical("a.txt").GetStd() + "\" to \"" + Logical("b.txt").GetStd()};
    EXPECT_EQ(LogLines(QVLog::QV_LOG_TAG), expected);
}

TEST_F(QVFileSystemTest, FailedMovesAreReportedWithTheSystemText)
{
    std::filesystem::create_directory(mTemp.GetPath() / "Folder");
    mTemp.WriteFile("a.txt", "a");
    EXPECT_FALSE(QVMoveFile(Logical("none.txt"), Logical("b.txt"), true));
    // A folder in the way is not deleted, and the move fails.
    EXPECT_FALSE(QVMoveFile(Logical("a.txt"), Logical("Folder"), true));
    EXPECT_EQ(Read("a.txt"), "a");
    EXPECT_TRUE(std::filesystem::is_directory(mTemp.GetPath() / "Folder"));

    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 2u);
    // The failure text closes the quote after the destination and puts a blank line before the
    // system's message; the success line in the log has neither.
    EXPECT_EQ(reports[0].text, "Move file failed: from \"" + Logical("none.txt") + "\" to \"" + Logical("b.txt") + "\"\n\n" +
                                   ErrorText(ENOENT));
    EXPECT_EQ(reports[1].text, "Move file failed: from \"" + Logical("a.txt") + "\" to \"" + Logical("Folder") + "\"\n\n" +
                                   ErrorText(EEXIST));
    // Neither attempt logs a deletion, which confirms that the folder in the way was left alone
    // even with overwriting allowed.
    EXPECT_TRUE(LogLines(QVLog::QV_LOG_TAG).empty());
}

TEST_F(QVFileSystemTest, CopyOutcomes)
{
    mTemp.WriteFile("Saves/Save.lua", "new");
    mTemp.WriteFile("Saves/Other.lua", "old");

    QVCopyFile(Logical("Saves\\Save.lua"), Logical("Saves\\Copy.lua"), false);
    EXPECT_EQ(Read("Saves/Copy.lua"), "new");
    EXPECT_EQ(mReports.GetCount(), 0u);
    // A successful copy leaves no log line, unlike a successful move or delete.
    EXPECT_TRUE(ReadLog().empty());

    // The destination matches the stored Other.lua despite its case, so without overwriting the
    // copy is refused with EEXIST. The same call with true then replaces the content of that file.
    QVCopyFile(Logical("Saves\\Save.lua"), Logical("saves\\other.lua"), false);
    EXPECT_EQ(Read("Saves/Other.lua"), "old");
    QVCopyFile(Logical("Saves\\Save.lua"), Logical("saves\\other.lua"), true);
    EXPECT_EQ(Read("Saves/Other.lua"), "new");
    QVCopyFile(Logical("Saves\\None.lua"), Logical("Saves\\x.lua"), true);
    // A copy whose source cannot be found must not leave an empty destination file behind.
    EXPECT_FALSE(Exists("Saves/x.lua"));

    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, "Copy file failed: from \"" + Logical("Saves\\Save.lua") + "\" to \"" +
                                   Logical("saves\\other.lua") + "\"\n\n" + ErrorText(EEXIST));
    EXPECT_EQ(reports[1].text, "Copy file failed: from \"" + Logical("Saves\\None.lua") + "\" to \"" +
                                   Logical("Saves\\x.lua") + "\"\n\n" + ErrorText(ENOENT));
}

TEST_F(QVFileSystemTest, DeleteOutcomes)
{
    mTemp.WriteFile("Logs/Old.txt", "x");
    std::filesystem::create_directory(mTemp.GetPath() / "Logs/Sub");
    QVDeleteFile(Logical("LOGS\\old.txt"));
    EXPECT_FALSE(Exists("Logs/Old.txt"));
    // The file went with the first call, so deleting it again is reported with ENOENT. A caller
    // that does not care whether the file exists has to check before calling.
    QVDeleteFile(Logical("Logs\\old.txt"));
    QVDeleteFile(Logical("Logs\\Sub"));
    EXPECT_TRUE(Exists("Logs/Sub"));

    const std::vector<std::string> logged = {"Delete file succeeded:" + Logical("LOGS\\old.txt").GetStd()};
    EXPECT_EQ(LogLines(QVLog::QV_LOG_TAG), logged);
    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, "Delete file failed: \"" + Logical("Logs\\old.txt") + "\"\n\n" + ErrorText(ENOENT));
    // A folder is refused with EISDIR and stays on disk; QVDeleteFile removes files and not
    // folders.
    EXPECT_EQ(reports[1].text, "Delete file failed: \"" + Logical("Logs\\Sub") + "\"\n\n" + ErrorText(EISDIR));
}

TEST(QVFileSystem, ValidFileNames)
{
    // The backslash is accepted as a folder separator, so a relative path passes. The forward
    // slash and the colon are refused, which also rules out drive prefixes.
    const std::pair<const char*, bool> cases[] = {
        {"Save.lua", true},   {"Folder\\Save.lua", true}, {"a b.txt", true}, {"", false},
        {"a\"b", false},      {"a*b", false},             {"a/b", false},    {"C:x", false},
        {"a<b", false},       {"a>b", false},             {"a?b", false},    {"a|b", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(QVIsValidFileName(name), valid) << name;
}

TEST_F(QVFileSystemTest, BackupChainKeepsNumberedCopiesOldestHighest)
{
    mTemp.WriteFile("Saves/Save.lua", "v1");
    const QVString save = Logical("Saves\\Save.lua");

    // The 3 is the number of copies to keep. The first backup makes only .001, since there is no
    // older copy to shift.
    QVBackupFile(save, 3);
    EXPECT_EQ(Read("Saves/Save.001.lua"), "v1");
    EXPECT_FALSE(Exists("Saves/Save.002.lua"));

    mTemp.WriteFile("Saves/Save.lua", "v2");
    // The existing .001 has to move up to .002 before the new copy takes its place, or v1 would be
    // overwritten.
    QVBackupFile(save, 3);
    EXPECT_EQ(Read("Saves/Save.001.lua"), "v2");
    EXPECT_EQ(Read("Saves/Save.002.lua"), "v1");

    // Three more rounds push the oldest copies out of the chain. After v5 the slots hold v5, v4
    // and v3, and v1 and v2 are gone without a .004 being made.
    for (const char* version : {"v3", "v4", "v5"})
    {
        mTemp.WriteFile("Saves/Save.lua", version);
        QVBackupFile(save, 3);
    }
    EXPECT_EQ(Read("Saves/Save.001.lua"), "v5");
    EXPECT_EQ(Read("Saves/Save.002.lua"), "v4");
    EXPECT_EQ(Read("Saves/Save.003.lua"), "v3");
    EXPECT_FALSE(Exists("Saves/Save.004.lua"));
    // The original stays in place with its content, because a backup copies it and does not rename
    // it.
    EXPECT_EQ(Read("Saves/Save.lua"), "v5");
    EXPECT_EQ(mReports.GetCount(), 0u);
    // Backups copy; they never log.
    EXPECT_TRUE(ReadLog().empty());
}

TEST_F(QVFileSystemTest, BackupDoesNothingForNumberedInvalidMissingOrEscapingPaths)
{
    mTemp.WriteFile("Saves/Save.007.lua", "n");
    // The host file system allows "?" in a name, so this file exists and it is the name check, not
    // a failed lookup, that stops the backup.
    mTemp.WriteFile("Saves/Sa?ve.lua", "q");
    mTemp.WriteFile("Outside.lua", "o");
    QVBackupFile(Logical("Saves\\Save.007.lua"), 3);
    QVBackupFile(Logical("Saves\\Sa?ve.lua"), 3);
    QVBackupFile(Logical("Saves\\Missing.lua"), 3);
    QVBackupFile(Logical("Saves\\Save.007.lua"), 0);
    EXPECT_EQ(mReports.GetCount(), 0u);

    // Outside.lua exists, so the path would resolve to a real file. Leaving the folder through
    // ".." is refused with a report, whereas the four calls above do nothing silently.
    QVBackupFile(Logical("Saves\\..\\Outside.lua"), 3);
    EXPECT_FALSE(Exists("Outside.001.lua"));
    // The count of 2 is the two files written at the start, so no backup was added to Saves. The
    // empty braces stand for the end iterator.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mTemp.GetPath() / "Saves"), {}), 2);
    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "QVBackupFile refused a path that leaves its folder: " + Logical("Saves\\..\\Outside.lua"));
}

TEST_F(QVFileSystemTest, WorkingDirectoryNameIsLogical)
{
    const QVString name = QVGetWorkingDirectoryName();
    EXPECT_EQ(name, QVOSToLogicalPath(std::filesystem::current_path().string()));
    // The name has no closing separator, so a caller that appends a file name must add the
    // backslash.
    EXPECT_NE(name.GetStd().back(), '\\');
    EXPECT_EQ(name.GetStd().find('/'), std::string::npos);

    QVOSSetFileFaultHook([](QVOSFileOperation inOperation, const std::string&) {
        return inOperation == QVOSFileOperation::QV_OS_WORKING_FOLDER ? ENOENT : 0;
    });
    // On failure the result is an empty string, and the report carries no system text.
    EXPECT_EQ(QVGetWorkingDirectoryName(), "");
    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "Error in QVGetWorkingDirectoryName()");
}
