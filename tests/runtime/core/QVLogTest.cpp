/*
 * Checks the format of log lines, how soon they reach the disk, writing from many threads and the
 * handling of the previous run's log. The first group opens a path directly, while the fixture
 * group goes through Init, which keeps the old file under a name made from its last write time,
 * limits the number of kept logs and opens a new one. The log is a single process-wide object, so
 * a test that opens it closes it again before its folder is removed. File times are set by hand to
 * make the dated names predictable.
 */
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"

#include "common/QVTestSupport.h"
#include "platform/os/QVOSFiles.h"
#include "platform/os/QVOSPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
// The file's lines without their CRLF endings.
std::vector<std::string> ReadLines(const std::filesystem::path& inPath)
{
    std::vector<std::string> lines;
    // Binary mode keeps the "\r" visible on platforms that would otherwise translate it.
    std::ifstream file(inPath, std::ios::binary);
    for (std::string line; std::getline(file, line);)
    {
        // getline has removed the "\n", so even an empty log line must still hold its "\r". A bare
        // "\n" fails here.
        EXPECT_FALSE(line.empty() || line.back() != '\r') << "not a CRLF line: " << line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A file whose last write was at the given local date and time.
void WriteFileAt(const std::filesystem::path& inPath, const std::string& inBytes, int inYear, int inMonth, int inDay,
                 int inHour, int inMinute, int inSecond)
{
    {
        // The inner block closes the file before its time is set; a later flush would move the
        // write time to now.
        std::ofstream file(inPath, std::ios::binary);
        file << inBytes;
    }
    std::tm local{};
    // Years count from 1900 and months from 0, so March 2015 is stored as 115 and 2.
    local.tm_year = inYear - 1900;
    local.tm_mon = inMonth - 1;
    local.tm_mday = inDay;
    local.tm_hour = inHour;
    local.tm_min = inMinute;
    local.tm_sec = inSecond;
    // Lets mktime decide whether summer time applies, so the wall-clock time stays as given in any
    // zone.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, inPath.c_str(), times, 0), 0);
}

std::vector<std::string> FileNames(const std::filesystem::path& inFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to be comparable with a list.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(QVLog, TimeStamps)
{
    // The argument is in milliseconds: 3046 splits into 3 and 046. Seconds are padded to seven
    // digits and may grow beyond that, as the eight-digit case shows.
    EXPECT_EQ(QVFormatLogTimeStamp(0), "<0000000.000>~");
    EXPECT_EQ(QVFormatLogTimeStamp(3046), "<0000003.046>~");
    EXPECT_EQ(QVFormatLogTimeStamp(12500), "<0000012.500>~");
    EXPECT_EQ(QVFormatLogTimeStamp(12345678901), "<12345678.901>~");
    EXPECT_TRUE(std::regex_match(QVGetLogTimeStamp().GetStd(), std::regex("<[0-9]{7,}\\.[0-9]{3}>~")));

    const std::string now = QVGetCurrentDateTimeString().GetStd();
    // The form of ctime without its line break: the day is padded with a space, so the length is
    // the same on each date.
    EXPECT_EQ(now.size(), 24u) << now;
    EXPECT_TRUE(std::regex_match(now, std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                                                 "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                 "[ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}")))
        << now;

    // Date and time parts have no leading zeros, which is why kept names do not sort by date.
    EXPECT_EQ(QVLog::MakeKeptLogName("TolvarLog", 2015, 3, 7, 9, 5, 2), "TolvarLog_2015-3-7_9.5.2.txt");
    EXPECT_EQ(QVLog::MakeKeptLogName("TolvarLog", 2015, 10, 1, 23, 59, 0), "TolvarLog_2015-10-1_23.59.0.txt");
}

TEST(QVLog, LinesAndTheirArguments)
{
    QVTempFolder folder;
    const std::filesystem::path path = folder.GetPath() / "TolvarLog.txt";
    QVReportRecorder reports;

    QVLog::Write("written before the log is open");
    // The counter runs on across tests, so the checks use the difference from this value.
    const int64_t before = QVLog::GetLineCount();
    QVLog::Open(QVString(path.string()));
    EXPECT_TRUE(QVLog::IsOpen());
    // The "C" locale keeps digit grouping and decimal commas out of numbers, so 1060500 stays as
    // it is.
    EXPECT_EQ(QVLog::GetStreamLocaleName(), "C");
    QVLog::Write();
    QVLog::Write("Game Variant: Standalone Version");
    QVLog::Write("VERSION ID: ", 1060500);
    QVLog::Write("Show Cursor: ", "YES");
    // Integer division drops the remainder, which gives 8589.
    QVLog::Write("Available Memory ... ", static_cast<unsigned long long>(8589934592ull) / 1000000, "MB");
    QVLog::Write("Command line: \"", QVWString(u"-x"), "\"");
    QVLog::Write(QVString("Move file succeeded: from \""), QVString("a"), "\" to \"", QVString("b"));
    // Floating-point values have six significant digits, so 12345678.0 comes out as 1.23457e+07.
    QVLog::Write("float ", 0.1f, " double ", 12345678.0, " negative ", -3);
    QVLog::LogError("EXCEPTION: ", "ACCESS_VIOLATION");
    // One call gives one stamp and one count but two lines in the file, and the inner "\n" also
    // becomes CRLF. The ten calls therefore leave eleven lines.
    QVLog::Write("two\nlines");
    EXPECT_EQ(QVLog::GetLineCount() - before, 10);
    QVLog::Close();
    EXPECT_FALSE(QVLog::IsOpen());
    QVLog::Write("written after the close");
    // The write after the close is not counted either.
    EXPECT_EQ(QVLog::GetLineCount() - before, 10);

    const std::vector<std::string> lines = ReadLines(path);
    const std::vector<std::string> expected = {
        "<LOG>\t: ",
        "<LOG>\t: Game Variant: Standalone Version",
        "<LOG>\t: VERSION ID: 1060500",
        "<LOG>\t: Show Cursor: YES",
        "<LOG>\t: Available Memory ... 8589MB",
        "<LOG>\t: Command line: \"-x\"",
        "<LOG>\t: Move file succeeded: from \"a\" to \"b",
        "<LOG>\t: float 0.1 double 1.23457e+07 negative -3",
        "<ERROR>\t: EXCEPTION: ACCESS_VIOLATION",
        "<LOG>\t: two",
        "lines",
    };
    // Must stop on a mismatch, because the loop indexes expected by the line number.
    ASSERT_EQ(lines.size(), expected.size()) << QVReadFileBytes(path);
    const std::regex stamp("<[0-9]{7,}\\.[0-9]{3}>~");
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string text = lines[i];
        // The last line is the second half of "two\nlines" and has no stamp of its own.
        if (i + 1 != lines.size())
        {
            std::smatch match;
            ASSERT_TRUE(std::regex_search(text, match, stamp)) << text;
            EXPECT_EQ(match.position(0), 0) << text;
            text = match.suffix();
        }
        EXPECT_EQ(text, expected[i]);
    }
    // Lines written while the log is closed are lost without a report.
    EXPECT_EQ(reports.GetCount(), 0u);
}

// What a game that is killed or hangs keeps of its log: an error line is in the file as soon as
// it is written, any other line within a moment, with the file still open and nothing else
// written after it (before, lines reached the file only on errors, at "BEGIN GAME" and at exit).
TEST(QVLog, LinesReachTheFileWhileItIsOpen)
{
    QVTempFolder folder;
    const std::filesystem::path path = folder.GetPath() / "TolvarLog.txt";
    QVLog::Open(QVString(path.string()));
    QVLog::Write("a line of play");
    QVLog::LogError("an error");
    // Read without a flush or close in between, so the error line itself must have pushed the text
    // to the file.
    EXPECT_NE(QVReadFileBytes(path).find("<ERROR>\t: an error"), std::string::npos) << "at once";
    QVLog::Write("the last line before the end");
    // An ordinary line may take a moment, so the file is polled; no further write happens that
    // could push it out.
    EXPECT_TRUE(QVWaitUntil([&] { return QVReadFileBytes(path).find("the last line before the end") != std::string::npos; },
                            std::chrono::seconds(5)))
        << QVReadFileBytes(path);
    QVLog::Close();
    // Closed and opened again, the log's flushing goes on as before.
    QVLog::Open(QVString(path.string()));
    // Shows that closing did not end the background flushing for good.
    QVLog::Write("after a reopen");
    EXPECT_TRUE(QVWaitUntil([&] { return QVReadFileBytes(path).find("after a reopen") != std::string::npos; },
                            std::chrono::seconds(5)));
    QVLog::Close();
}

TEST(QVLog, OpenFailureIsReported)
{
    QVReportRecorder reports;
    QVTempFolder folder;
    // The folder "missing" is never created, so opening a file inside it has to fail.
    const QVString path((folder.GetPath() / "missing" / "TolvarLog.txt").string());
    QVLog::Open(path);
    EXPECT_FALSE(QVLog::IsOpen());
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(reports.GetReports()[0].text, "QVLog::Open() failed to open file: " + path);
    // A prefix check, which leaves the line number in the key free to change.
    EXPECT_EQ(reports.GetReports()[0].siteKey.GetStd().rfind("QVLog_", 0), 0u);
}

TEST(QVLog, LinesFromManyThreadsNeverInterleave)
{
    QVTempFolder folder;
    const std::filesystem::path path = folder.GetPath() / "TolvarLog.txt";
    QVLog::Open(QVString(path.string()));
    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t] {
            // Each thread repeats its own letter 40 times, so text mixed in from another thread
            // would show.
            for (int i = 0; i < kLines; ++i)
                QVLog::Write("thread ", t, " line ", i, " ", QVString(std::string(40, static_cast<char>('a' + t))));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QVLog::Close();

    // The back-reference asks for 39 more copies of the captured letter, 40 in all, and the whole
    // line must match.
    const std::regex line("<[0-9]{7,}\\.[0-9]{3}>~<LOG>\t: thread ([0-7]) line [0-9]+ ([a-h])\\2{39}");
    std::vector<int> counts(kThreads, 0);
    for (const std::string& text : ReadLines(path))
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        // Ties the letter to the thread number, for example 3 to 'd', so a line cannot join the
        // start of one entry to the end of another.
        EXPECT_EQ(match[2].str()[0], 'a' + std::stoi(match[1].str()));
        ++counts[static_cast<size_t>(std::stoi(match[1].str()))];
    }
    // Together with the pattern this shows that none of the 2,400 lines was lost or written twice.
    for (int count : counts)
        EXPECT_EQ(count, kLines);
}

class QVLogInitTest : public testing::Test
{
protected:
    // Init must start with the log closed, whatever an earlier test left behind.
    void SetUp() override { QVLog::Close(); }
    void TearDown() override
    {
        QVLog::Close();
        // The hook is process-wide and would make file operations fail in later tests.
        QVOSSetFileFaultHook(nullptr);
    }

    // Init gets its folder as a logical path that ends in a backslash.
    QVString Folder() const { return QVString(QVOSToLogicalPath(mFolder.GetPath().string()) + "\\"); }
    std::filesystem::path At(const std::string& inName) const { return mFolder.GetPath() / inName; }

    // Kept logs of the given names, each with some text.
    void MakeKeptLogs(const std::vector<std::string>& inNames) const
    {
        for (const std::string& name : inNames)
            mFolder.WriteFile(name, "old log " + name);
    }

    QVTempFolder mFolder;
    QVReportRecorder mReports;
};

TEST_F(QVLogInitTest, FirstStart)
{
    QVLog::Init("TolvarLog", Folder());
    EXPECT_TRUE(QVLog::IsOpen());
    QVLog::Write("BEGIN LOG: ", "now");
    QVLog::Close();
    // With no earlier log there is nothing to rename, so the new file is the only one and no
    // report is made.
    EXPECT_EQ(FileNames(mFolder.GetPath()), std::vector<std::string>{"TolvarLog.txt"});
    EXPECT_NE(QVReadFileBytes(At("TolvarLog.txt")).find("BEGIN LOG: now\r\n"), std::string::npos);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVLogInitTest, PreviousLogIsKeptUnderItsDate)
{
    // The write time is the source of the kept name: 7 March 2015, 09:05:02 becomes
    // 2015-3-7_9.5.2.
    WriteFileAt(At("TolvarLog.txt"), "previous run", 2015, 3, 7, 9, 5, 2);
    QVLog::Init("TolvarLog", Folder());
    QVLog::Write("this run");
    QVLog::Close();
    EXPECT_EQ(FileNames(mFolder.GetPath()), (std::vector<std::string>{"TolvarLog.txt", "TolvarLog_2015-3-7_9.5.2.txt"}));
    EXPECT_EQ(QVReadFileBytes(At("TolvarLog_2015-3-7_9.5.2.txt")), "previous run");
    // The old text has moved with its file; the new log does not continue it.
    EXPECT_EQ(QVReadFileBytes(At("TolvarLog.txt")).find("previous run"), std::string::npos);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVLogInitTest, PruningDeletesTheFirstKeptLogInByteOrder)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> kept;
        std::vector<std::string> deleted;
    };
    // Days start at 10, so all have two digits and byte order equals date order within a series.
    auto series = [](int inCount) {
        std::vector<std::string> names;
        for (int i = 0; i < inCount; ++i)
            names.push_back("TolvarLog_2015-3-" + std::to_string(10 + i) + "_12.0.0.txt");
        return names;
    };
    std::vector<std::string> ten = series(9);
    // Byte order is not date order: October sorts before March.
    ten.push_back("TolvarLog_2015-10-1_8.0.0.txt");
    std::vector<std::string> nineAndEmpty = series(9);
    std::vector<std::string> nineAndOneByte = series(9);
    // Pruning starts at ten kept logs and removes one per start, so twelve do not shrink to the
    // limit at once.
    const Case cases[] = {
        {"ten kept logs: the first in byte order goes", ten, {"TolvarLog_2015-10-1_8.0.0.txt"}},
        {"twelve kept logs: only one goes per start", series(12), {"TolvarLog_2015-3-10_12.0.0.txt"}},
        {"nine kept logs: none goes", series(9), {}},
        {"an empty file is never counted", nineAndEmpty, {}},
        {"a file of one byte counts", nineAndOneByte, {"TolvarLog_2015-3-10_12.0.0.txt"}},
    };
    for (const Case& c : cases)
    {
        QVTempFolder folder;
        for (const std::string& name : c.kept)
            folder.WriteFile(name, "old log");
        // The extra file is chosen by the case's position in the table, so these two indexes must
        // follow when cases are added or moved.
        if (&c == &cases[3])
            folder.WriteFile("TolvarLog_x.txt", "");
        if (&c == &cases[4])
            folder.WriteFile("TolvarLog_x.txt", "x");
        // Names that are not kept logs of this log.
        folder.WriteFile("TolvarLogs_2000-1-1_0.0.0.txt", "other");
        // Case, the character after the name and the extension all matter. If one of these files
        // were counted, the case with nine logs would reach ten and lose a file.
        folder.WriteFile("tolvarlog_2000-1-1_0.0.0.txt", "other");
        folder.WriteFile("TolvarLog", "other");
        WriteFileAt(folder.GetPath() / "TolvarLog.txt", "previous", 2016, 1, 2, 3, 4, 5);
        // Includes TolvarLog.txt, which stays in the expected list because the new log takes that
        // name.
        const std::vector<std::string> before = FileNames(folder.GetPath());

        QVLog::Init("TolvarLog", QVString(QVOSToLogicalPath(folder.GetPath().string()) + "\\"));
        QVLog::Close();

        std::vector<std::string> expected;
        for (const std::string& name : before)
        {
            if (std::find(c.deleted.begin(), c.deleted.end(), name) == c.deleted.end())
                expected.push_back(name);
        }
        // The log kept by this start comes on top and is not pruned: nine kept logs become ten and
        // none goes.
        expected.push_back("TolvarLog_2016-1-2_3.4.5.txt");
        // The added name is not in its place yet, and FileNames returns a sorted list.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FileNames(folder.GetPath()), expected) << c.name;
    }
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVLogInitTest, TwoRunsEndingInTheSameSecondKeepBothLogs)
{
    // Takes the dated name that Init is about to choose for the previous log.
    WriteFileAt(At("TolvarLog_2015-3-7_9.5.2.txt"), "older run", 2015, 3, 7, 9, 5, 2);
    WriteFileAt(At("TolvarLog.txt"), "previous run", 2015, 3, 7, 9, 5, 2);
    QVLog::Init("TolvarLog", Folder());
    QVLog::Close();
    EXPECT_EQ(QVReadFileBytes(At("TolvarLog_2015-3-7_9.5.2.txt")), "older run");
    // The later log gets the suffix "_2" and the file already there is not overwritten.
    EXPECT_EQ(QVReadFileBytes(At("TolvarLog_2015-3-7_9.5.2_2.txt")), "previous run");
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVLogInitTest, FailedRenameIsReportedAndTheLogStillOpens)
{
    WriteFileAt(At("TolvarLog.txt"), "previous run", 2015, 3, 7, 9, 5, 2);
    QVOSSetFileFaultHook([](QVOSFileOperation inOperation, const std::string&) {
        // A non-zero result makes the operation fail with that error; 0 lets it go ahead, so
        // creating the new log still works.
        return inOperation == QVOSFileOperation::QV_OS_MOVE ? EACCES : 0;
    });
    QVLog::Init("TolvarLog", Folder());
    QVOSSetFileFaultHook(nullptr);
    EXPECT_TRUE(QVLog::IsOpen());
    QVLog::Close();
    ASSERT_EQ(mReports.GetCount(), 1u);
    const QVReportRecorder::Report report = mReports.GetReports()[0];
    // Compares the beginning alone, so the report may go on after the system's text for EACCES.
    EXPECT_EQ(report.text.GetStd().rfind("QVLog::Init() Error while renaming old log: Permission denied", 0), 0u)
        << report.text.GetStd();
    EXPECT_EQ(report.siteKey.GetStd().rfind("QVLog_", 0), 0u);
}
