/*
 * These tests drive a line-based text stream against real files in temporary folders. Write tests
 * let the stream go out of scope first and then compare the raw bytes on disk, while read tests
 * put exact bytes in a file and check what each typed read makes of its line. One typed read or
 * write handles one line, a vector three, and the line counter moves with the calls rather than
 * with the line breaks in the file. Problems such as overlong lines, keyword mismatches and failed
 * opens are caught by a report recorder, which has to exist before the call that reports.
 */
#include "runtime/io/QVTextFileStream.h"

#include "common/QVTestSupport.h"
#include "platform/os/QVOSPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Binary mode keeps the carriage returns, so a test can tell CR LF from a bare LF. A file that
// cannot be opened gives an empty string, which then fails the comparison in the caller.
std::string ReadBytes(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A text stream opened for reading on a file holding inBytes.
class TextFile
{
public:
    explicit TextFile(const std::string& inBytes)
    {
        mPath = mFolder.WriteFile("golden.txt", inBytes);
        // The second argument selects binary mode and the third writing, so this opens an existing
        // file as text for reading.
        mStream.Open(mPath.string(), false, false);
    }

    QVTextFileStream& operator*() { return mStream; }
    QVTextFileStream* operator->() { return &mStream; }

private:
    // Declared before the stream and therefore destroyed after it: the stream is gone before the
    // folder that holds its file.
    QVTempFolder mFolder;
    std::filesystem::path mPath;
    QVTextFileStream mStream;
};
} // namespace

TEST(QVTextFileStream, WritesOneValuePerLineWithCrLf)
{
    QVTempFolder folder;
    const std::filesystem::path path = folder.GetPath() / "out.txt";
    {
        // The inner scope ends the stream's life before the bytes are read back, so nothing
        // written can still be waiting in a buffer.
        QVTextFileStream stream;
        ASSERT_TRUE(stream.Open(path.string(), false, true));
        stream.WriteInt(-5);
        stream.WriteUInt(4000000000u);
        stream.WriteFloat(0.1f);
        stream.WriteFloat(1e-7f);
        stream.WriteDouble(-2.5);
        stream.WriteBool(true);
        stream.WriteBool(false);
        stream.WriteEnum(QVEnum("QV_TEST_STREAM_NAME"));
        stream.WriteString("two\nlines");
        stream.WriteCString("END");
        // A null text still takes its line, which is the empty one after END in the expected
        // bytes.
        stream.WriteCString(nullptr);
        stream.WriteVector(QVVector(1.0f, 2.0f, 3.0f));
        stream.WritePreciseVector(QVPreciseVector(0.5, 100000.25, -1.0));
        stream.WriteD3DBlob(nullptr); // the text form has no blobs: nothing
        // Eleven single values and two vectors of three lines each make 11 + 3 + 3 = 17.
        EXPECT_EQ(stream.GetLineCounter(), 17); // one per write: a text with a line break counts once
        EXPECT_EQ(stream.GetSize(), 0u);
    }
    // Floating point values carry six decimals, so 1e-7 comes out as 0.000000 and its value is
    // lost. The line feed inside the text becomes CR LF like any other, so that one write yields
    // two lines in the file.
    EXPECT_EQ(ReadBytes(path), "-5\r\n4000000000\r\n0.100000\r\n0.000000\r\n-2.500000\r\ntrue\r\nfalse\r\n"
                               "QV_TEST_STREAM_NAME\r\ntwo\r\nlines\r\nEND\r\n\r\n"
                               "1.000000\r\n2.000000\r\n3.000000\r\n0.500000\r\n100000.250000\r\n-1.000000\r\n");
}

TEST(QVTextFileStream, ReadsBackWhatItWrote)
{
    QVTempFolder folder;
    const std::string path = (folder.GetPath() / "round.txt").string();
    {
        QVTextFileStream stream;
        ASSERT_TRUE(stream.Open(path, false, true));
        // The smallest int is spelled as a subtraction because 2147483648 does not fit an int, so
        // negating that literal would not give an int expression.
        stream.WriteInt(-2147483647 - 1);
        stream.WriteUInt(4294967295u);
        stream.WriteFloat(0.1f);
        stream.WriteDouble(12345.678901);
        stream.WriteBool(true);
        stream.WriteEnum(QVEnum("QV_TEST_STREAM_NAME"));
        stream.WriteString("a line with  spaces ");
        stream.WriteVector(QVVector(-1.5f, 0.0f, 7.25f));
    }
    QVTextFileStream stream;
    ASSERT_TRUE(stream.Open(path, false, false));
    EXPECT_EQ(stream.ReadInt(), -2147483647 - 1);
    EXPECT_EQ(stream.ReadUInt(), 4294967295u);
    // Exact equality holds because 0.100000 parses back to the float nearest to 0.1. The double
    // below has just six decimals, so the text form loses none of its digits either.
    EXPECT_EQ(stream.ReadFloat(), 0.1f);
    EXPECT_DOUBLE_EQ(stream.ReadDouble(), 12345.678901);
    EXPECT_TRUE(stream.ReadBool());
    // An enum is stored by its name, so it can be read back as a plain string.
    EXPECT_EQ(stream.ReadString(), "QV_TEST_STREAM_NAME");
    EXPECT_EQ(stream.ReadString(), "a line with  spaces ");
    const QVVector v = stream.ReadVector();
    EXPECT_EQ(v.x, -1.5f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 7.25f);
    // The last line has its line end, so reading it does not touch the end of the file. Only a
    // further read would set the flag.
    EXPECT_FALSE(stream.IsEOF());
    // Seven single reads and three for the vector.
    EXPECT_EQ(stream.GetLineCounter(), 10);
}

TEST(QVTextFileStream, NumberConversions)
{
    struct Case
    {
        // One text is read through each numeric method, since the methods differ in the forms they
        // accept.
        const char* line;
        int32_t asInt;
        uint32_t asUInt;
        double asDouble;
    };
    // Leading blanks are skipped and conversion stops at the first character that does not fit.
    // Signed reads are decimal, while unsigned reads take the base from the prefix: 0x10 is 16 and
    // 010 is octal 8, where ReadInt gives 0 and 10. A small negative number wraps when read
    // unsigned, so -12 becomes 4294967296 - 12 = 4294967284. Values out of range stop at the
    // limits instead of wrapping.
    const Case cases[] = {
        {"42", 42, 42u, 42.0},
        {"  -12abc", -12, 4294967284u, -12.0},
        {"+7", 7, 7u, 7.0},
        {"0x10", 0, 16u, 0.0},
        {"010", 10, 8u, 10.0},
        {"-1", -1, 4294967295u, -1.0},
        {"", 0, 0u, 0.0},
        {"abc", 0, 0u, 0.0},
        {"- 1", 0, 0u, 0.0},
        {"99999999999", 2147483647, 4294967295u, 99999999999.0},
        {"-99999999999", -2147483647 - 1, 4294967295u, -99999999999.0},
        {"1.75e2xyz", 1, 1u, 175.0},
        {"\t3.5", 3, 3u, 3.5},
    };
    // Each text is repeated on four lines because each of the four reads in the loop below
    // consumes one. The order of the cases must be the same in both loops.
    std::string bytes;
    for (const Case& c : cases)
        bytes += std::string(c.line) + "\r\n" + c.line + "\r\n" + c.line + "\r\n" + c.line + "\r\n";
    TextFile file(bytes);
    for (const Case& c : cases)
    {
        EXPECT_EQ(file->ReadInt(), c.asInt) << c.line;
        EXPECT_EQ(file->ReadUInt(), c.asUInt) << c.line;
        EXPECT_DOUBLE_EQ(file->ReadDouble(), c.asDouble) << c.line;
        EXPECT_EQ(file->ReadFloat(), static_cast<float>(c.asDouble)) << c.line;
    }
}

TEST(QVTextFileStream, BoolIsExactlyTrue)
{
    // The comparison covers the whole line and respects case, so a capital letter or one trailing
    // space already makes the value false, and so does the number 1.
    TextFile file("true\r\nTrue\r\ntrue \r\nfalse\r\n1\r\n");
    EXPECT_TRUE(file->ReadBool());
    EXPECT_FALSE(file->ReadBool());
    EXPECT_FALSE(file->ReadBool());
    EXPECT_FALSE(file->ReadBool());
    EXPECT_FALSE(file->ReadBool());
}

TEST(QVTextFileStream, AcceptsBothLineEnds)
{
    // LF only, CR LF, and a CR that is not part of a line end (kept as a character).
    TextFile file("first\nsecond\r\nthird\rpart\r\n\n");
    EXPECT_EQ(file->ReadString(), "first");
    EXPECT_EQ(file->ReadString(), "second");
    EXPECT_EQ(file->ReadString(), "third\rpart");
    // The lone line feed at the end is an empty line of its own, not the end of the file.
    EXPECT_EQ(file->ReadString(), "");
    EXPECT_FALSE(file->IsEOF());
}

TEST(QVTextFileStream, ReadingPastTheEndGivesDefaultsAndCountsLines)
{
    TextFile file("7\r\n");
    EXPECT_EQ(file->ReadInt(), 7);
    EXPECT_EQ(file->ReadInt(), 0);
    // The flag rises only with the read that found nothing. After the 7 alone it would still be
    // false.
    EXPECT_TRUE(file->IsEOF());
    EXPECT_EQ(file->ReadString(), "");
    EXPECT_EQ(file->ReadUInt(), 0u);
    EXPECT_EQ(file->ReadDouble(), 0.0);
    EXPECT_FALSE(file->ReadBool());
    // The counter goes up with each read, also past the end: one real line and five empty reads
    // give 6.
    EXPECT_EQ(file->GetLineCounter(), 6);
}

TEST(QVTextFileStream, LastLineWithoutLineEnd)
{
    // Numbers still convert; the string read sees the end of the file and gives nothing.
    for (const char* method : {"int", "float", "bool", "string"})
    {
        // A new file for each method, because the read under test uses up the unfinished last
        // line.
        TextFile file("skip\r\n12");
        file->ReadString();
        if (std::string(method) == "int")
            EXPECT_EQ(file->ReadInt(), 12);
        else if (std::string(method) == "float")
            EXPECT_EQ(file->ReadFloat(), 12.0f);
        else if (std::string(method) == "bool")
            EXPECT_FALSE(file->ReadBool());
        else
            EXPECT_EQ(file->ReadString(), "");
        // Unlike after a line with its line end, the end of the file is already seen here, even
        // when the value was converted.
        EXPECT_TRUE(file->IsEOF());
    }
    // The loop's text 12 is false as a bool in any case, so a separate file shows that an
    // unfinished last line can also give true.
    TextFile lastTrue("true");
    EXPECT_TRUE(lastTrue->ReadBool());
}

TEST(QVTextFileStream, CheckNextStringReportsMismatchWithLineNumber)
{
    TextFile file("START\r\nOBJECT\r\nEND SCRIPT\r\nEND\r\n");
    QVReportRecorder recorder;
    EXPECT_TRUE(file->CheckNextString("START"));
    EXPECT_TRUE(file->CheckNextString("OBJECT"));
    // The whole line has to match. END SCRIPT merely begins with the expected text, so it fails,
    // and the line is consumed all the same.
    EXPECT_FALSE(file->CheckNextString("END"));
    // Reading goes on after a mismatch.
    EXPECT_TRUE(file->CheckNextString("END"));
    const auto reports = recorder.GetReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "At line 3 stream expected line <END> but actual line is <END SCRIPT>");
    // Searching backwards from position 0 finds the prefix only at the very start, so this is a
    // starts-with check on the key.
    EXPECT_EQ(reports[0].siteKey.GetStd().rfind("QVTextFileStream_", 0), 0u) << reports[0].siteKey.c_str();

    // Past the end the actual line is empty.
    EXPECT_FALSE(file->CheckNextString("MORE"));
    EXPECT_TRUE(recorder.Contains("At line 5 stream expected line <MORE> but actual line is <>"));
}

TEST(QVTextFileStream, IsNextStringRecognisesFirstLine)
{
    {
        TextFile file("QVG\r\n3\r\n");
        EXPECT_TRUE(file->IsNextString("QVG"));
        // IsNextString consumes the line without counting it, unlike the typed reads.
        EXPECT_EQ(file->GetLineCounter(), 0);
        EXPECT_EQ(file->ReadInt(), 3); // the first line was consumed
    }
    {
        TextFile file("TOLVAR SAVE\r\n");
        EXPECT_FALSE(file->IsNextString("QVG"));
    }
    {
        // A line shorter than the expected text is no match, even though it agrees as far as it
        // goes.
        TextFile file("QV\r\n");
        EXPECT_FALSE(file->IsNextString("QVG"));
    }
    {
        // A longer line matches by its start and leaves the file failed: callers reopen it.
        TextFile file("QVGX\r\n5\r\n");
        EXPECT_TRUE(file->IsNextString("QVG"));
        EXPECT_EQ(file->ReadInt(), 0);
    }
    {
        TextFile file("");
        EXPECT_FALSE(file->IsNextString("QVG"));
    }
}

TEST(QVTextFileStream, IsNextStringWithAnOversizedTextComparesWhatFits)
{
    // Longer than the stream's line buffer, so the text cannot be compared in full.
    const std::string text(1500, 'q');
    TextFile file(text + "\r\n");
    QVReportRecorder recorder;
    EXPECT_TRUE(file->IsNextString(text.c_str()));
    EXPECT_TRUE(recorder.Contains("IsNextString count too big"));
    // The comparison is cut to the 1023 characters the line buffer holds. Equal starts therefore
    // count as a match, and the report is the only sign that the rest was not looked at.
    EXPECT_EQ(std::string(file->GetLineBuffer()).size(), 1023u);
}

TEST(QVTextFileStream, OverlongLineIsReportedOnceAndSkipped)
{
    const std::string longLine(2000, 'x');
    const std::string fits(1023, 'y'); // exactly the buffer: read whole, no report
    // The long text appears twice: once in the middle, where reading must find the next line
    // again, and once at the end without a line end, where there is no next line.
    TextFile file("1\r\n" + longLine + "\r\n42\r\n" + fits + "\r\nlast\r\n" + longLine);
    QVReportRecorder recorder;
    EXPECT_EQ(file->ReadInt(), 1);
    // An overlong line gives the empty default rather than its first 1023 characters.
    EXPECT_EQ(file->ReadString(), "");
    EXPECT_EQ(recorder.GetCount(), 1u);
    EXPECT_TRUE(recorder.Contains("At line 2 of "));
    EXPECT_TRUE(recorder.Contains("longer than 1023 characters"));
    // The reads after it go on from the next line.
    EXPECT_EQ(file->ReadInt(), 42);
    EXPECT_EQ(file->ReadString(), QVString(fits));
    EXPECT_EQ(file->ReadString(), "last");
    EXPECT_EQ(recorder.GetCount(), 1u);
    // An overlong last line: one more report, then the end of the file.
    EXPECT_EQ(file->ReadString(), "");
    EXPECT_EQ(recorder.GetCount(), 2u);
    EXPECT_TRUE(file->IsEOF());
    EXPECT_EQ(file->ReadString(), "");
    // Reading on past the end is no overlong line, so the count stays at two.
    EXPECT_EQ(recorder.GetCount(), 2u);
}

TEST(QVTextFileStream, OverlongNumberLineReadsAsDefault)
{
    TextFile file(std::string(1100, '7') + "\r\n5\r\n");
    QVReportRecorder recorder;
    // The result is the default 0, not the 2147483647 that a number too large for an int gives
    // when its line fits.
    EXPECT_EQ(file->ReadInt(), 0);
    EXPECT_EQ(file->ReadInt(), 5);
    EXPECT_EQ(recorder.GetCount(), 1u);
}

TEST(QVTextFileStream, OpenAndOpenErrors)
{
    QVTempFolder folder;
    QVReportRecorder recorder;
    const std::string missing = (folder.GetPath() / "missing.txt").string();

    QVTextFileStream stream;
    // Before a file is opened the data version is the largest int, while the other two versions
    // start at 0.
    EXPECT_EQ(stream.GetDataVersion(), 2147483647);
    EXPECT_EQ(stream.GetSaveVersion(), 0);
    EXPECT_EQ(stream.GetVersion(), 0);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_TRUE(stream.IsEOF());
    EXPECT_EQ(stream.ReadInt(), 0); // no file: defaults, no crash
    stream.WriteInt(3);

    EXPECT_FALSE(stream.Open(missing, false, false));
    // The name is kept even though the open failed, because the error report needs it.
    EXPECT_EQ(stream.GetName(), QVString(missing));
    // A failed open for reading must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
    stream.ReportOpenError();
    ASSERT_EQ(recorder.GetCount(), 1u);
    EXPECT_EQ(recorder.GetReports()[0].text,
              "Error opening file (" + QVString(missing) +
                  "): Unable to open file (invalid filename or non-existent file).");
    EXPECT_EQ(recorder.GetReports()[0].siteKey.GetStd().rfind("QVFileStream_", 0), 0u);

    // A folder is not a file.
    QVTextFileStream onFolder;
    EXPECT_FALSE(onFolder.Open(folder.GetPath().string(), false, false));

    QVTextFileStream created;
    // The same missing path opens for writing, which creates the file.
    EXPECT_TRUE(created.Open(missing, false, true));
    created.ReportOpenError(); // open: nothing to report
    EXPECT_EQ(recorder.GetCount(), 1u);
}

TEST(QVTextFileStream, OpensLogicalPathsIgnoringCase)
{
    QVTempFolder folder;
    folder.WriteFile("Data/Interiors/Map.txt", "QVG\r\n");
    // The folder part is converted to the logical form, then extended with backslashes and letter
    // cases that differ from the names on disk, so a plain open of this text would not find the
    // file on a case-sensitive system.
    const QVString logical = QVString(QVOSToLogicalPath(folder.GetPath().string())) + "\\data\\INTERIORS\\map.TXT";
    QVTextFileStream stream;
    ASSERT_TRUE(stream.Open(logical, false, false));
    // The stream keeps the path as the caller gave it, not the spelling found on disk.
    EXPECT_EQ(stream.GetName(), logical);
    EXPECT_TRUE(stream.CheckNextString("QVG"));
}

// A file the user may not write opens for reading. Root may write any file, so there the
// read-write open would succeed and the read-only way would never run: as root the check runs
// in a child process that has given up root for the "nobody" user.
TEST(QVTextFileStream, ReadOnlyFileStillOpensForReading)
{
    QVTempFolder folder;
    const std::filesystem::path path = folder.WriteFile("readonly.txt", "9\r\n");
    using std::filesystem::perms;
    std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read);
    // 0 when the file cannot be written, opens and reads 9; another code says which step failed.
    const auto check = [&path]() -> int {
        // Checked first, since a writable file would open by the ordinary way and the test would
        // prove nothing.
        if (access(path.c_str(), W_OK) == 0)
            return 10;
        QVTextFileStream stream;
        if (!stream.Open(path.string(), false, false))
            return 11;
        return stream.ReadInt() == 9 ? 0 : 12;
    };
    if (geteuid() != 0)
    {
        EXPECT_EQ(check(), 0);
        return;
    }
    // The unprivileged user needs the execute permission on the folder to reach the file inside
    // it.
    std::filesystem::permissions(folder.GetPath(), perms::owner_all | perms::group_read | perms::group_exec |
                                                       perms::others_read | perms::others_exec);
    // Fork copies unwritten output buffers. Emptying them first keeps pending text from being
    // printed by both processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0)
    {
        constexpr uid_t nobody = 65534;
        // The order matters: groups and group id must go while the process is still root, because
        // after setuid it no longer has the right to change them.
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(20);
        // Leaves at once, without destructors or exit handlers, so the child neither cleans up the
        // parent's folder object nor runs the remaining tests.
        _exit(check());
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only after a normal exit. A child ended by a signal fails here
    // with its raw status.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: writable, 11: not opened, 12: misread, 20: root not given up";
}

TEST(QVTextFileStream, CopyFromAppendsTheRestOfTheSource)
{
    QVTempFolder folder;
    const std::filesystem::path sourcePath = folder.WriteFile("source.txt", "skip\r\nkeep\nthis\r\n");
    const std::filesystem::path targetPath = folder.GetPath() / "target.txt";
    QVTextFileStream source;
    ASSERT_TRUE(source.Open(sourcePath.string(), false, false));
    // Moves the source past its first line, so the copy has to start at the current position and
    // not at the beginning.
    EXPECT_EQ(source.ReadString(), "skip");
    {
        QVTextFileStream target;
        ASSERT_TRUE(target.Open(targetPath.string(), false, true));
        target.WriteString("first");
        target.CopyFrom(source);
    }
    // The source's bare LF after keep arrives as CR LF: the copy takes on the target's line ends.
    EXPECT_EQ(ReadBytes(targetPath), "first\r\nkeep\r\nthis\r\n");
}

TEST(QVTextFileStream, BinaryModeWritesBareLineFeeds)
{
    QVTempFolder folder;
    const std::filesystem::path path = folder.GetPath() / "lf.txt";
    {
        QVTextFileStream stream;
        // With binary mode on, line feeds are written as they are, both the one inside the text
        // and the one that ends the write.
        ASSERT_TRUE(stream.Open(path.string(), true, true));
        stream.WriteString("a\nb");
    }
    EXPECT_EQ(ReadBytes(path), "a\nb\n");
}
