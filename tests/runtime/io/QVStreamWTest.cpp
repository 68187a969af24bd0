/*
 * Checks a reader that hands out a text file line by line and closes itself at the end. Callers
 * loop while the stream is open, and ReadAll does the same, so the tables show exactly which lines
 * such a loop receives.
 */
#include "runtime/io/QVStreamW.h"

#include "common/QVTestSupport.h"
#include "platform/os/QVOSPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every line the loader's loop would see: read until the stream closes itself.
std::vector<std::string> ReadAll(const std::string& inBytes)
{
    QVTempFolder folder;
    const std::string path = folder.WriteFile("Localization.csv", inBytes).string();
    QVStreamW stream;
    EXPECT_TRUE(stream.Open(path));
    std::vector<std::string> lines;
    // The limit of 100 ends the loop if the stream should fail to close itself, so a mistake shows
    // as a failed test and not as a hang.
    while (stream.IsOpen() && lines.size() < 100)
        lines.push_back(stream.ReadString().GetStd());
    EXPECT_EQ(stream.GetLineCounter(), static_cast<int32_t>(lines.size()));
    return lines;
}
} // namespace

TEST(QVStreamW, ReadsLinesUntilTheFileCloses)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A final line break yields one more empty line, because the stream is still open after the
    // last text and the next read finds the end. "a\nb\n" gives three lines, "a\r\nb" two. A
    // carriage return alone does not end a line, and quotes and commas have no meaning here.
    const Case cases[] = {
        {"a\nb\n", {"a", "b", ""}},
        {"a\r\nb", {"a", "b"}},
        {"", {""}},
        {"\r\n\r\n", {"", "", ""}},
        {"key,\"value, with comma\"\r\nx\ry\r\n", {"key,\"value, with comma\"", "x\ry", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.bytes;
}

TEST(QVStreamW, EachByteIsOneCharacter)
{
    // Bytes above 127 are characters of the same value, not UTF-8 or UTF-16 sequences.
    const std::string line = "caf\xE9 \xC3\xA9 \xFF";
    const std::vector<std::string> lines = ReadAll(line + "\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], line);
}

TEST(QVStreamW, OverlongLineIsReportedAndTheFileStillEnds)
{
    QVReportRecorder recorder;
    const std::string longLine(1500, 'w');
    const std::vector<std::string> lines = ReadAll(longLine + "\r\nnext\r\n" + longLine);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(1023, 'w'));
    EXPECT_EQ(lines[1], "next");
    EXPECT_EQ(lines[2], std::string(1023, 'w'));
    EXPECT_EQ(recorder.GetCount(), 2u);
    EXPECT_TRUE(recorder.Contains("At line 1 of "));
    EXPECT_TRUE(recorder.Contains("At line 3 of "));
}

TEST(QVStreamW, OpenFailsQuietlyOnAMissingFile)
{
    QVTempFolder folder;
    QVReportRecorder recorder;
    QVStreamW stream;
    EXPECT_FALSE(stream.IsOpen());
    // Reading a stream that is not open gives an empty string and no report, so callers have to
    // test IsOpen to tell this from an empty line.
    EXPECT_EQ(stream.ReadString(), "");
    EXPECT_FALSE(stream.Open((folder.GetPath() / "missing.csv").string()));
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.ReadString(), "");
    EXPECT_EQ(recorder.GetCount(), 0u);
}

TEST(QVStreamW, OpensLogicalPathsIgnoringCase)
{
    QVTempFolder folder;
    folder.WriteFile("Data/Localization.csv", "Hello,Hallo\r\n");
    QVStreamW stream;
    const QVString logical = QVString(QVOSToLogicalPath(folder.GetPath().string())) + "\\DATA\\localization.csv";
    ASSERT_TRUE(stream.Open(logical));
    // The name is the path as passed to Open, not the spelling found on disk.
    EXPECT_EQ(stream.GetName(), logical);
    EXPECT_EQ(stream.ReadString(), "Hello,Hallo");
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
}
