/*
 * Checks the binary file stream byte by byte: what each write puts in the file, what each read
 * takes out, and what happens when the file is short or damaged. Reading tests build the file from
 * literal bytes, open it through a small wrapper and read values in file order, since each read
 * moves the shared position. A later read often shows how many bytes an earlier one used. A report
 * recorder counts complaints, which separates a plain end of file from damaged data. Blob tests
 * also swap the global blob creator.
 */
#include "runtime/io/QVBinaryFileStream.h"

#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Takes ints so that zero bytes survive, where a plain string literal would end at the first one.
// Values above 0x7F need the cast to char.
std::string Bytes(std::initializer_list<int> inBytes)
{
    std::string result;
    for (int b : inBytes)
        result += static_cast<char>(b);
    return result;
}

// A binary stream opened for reading on a file holding inBytes.
class BinaryFile
{
public:
    explicit BinaryFile(const std::string& inBytes)
    {
        mPath = mFolder.WriteFile("golden.bin", inBytes);
        mStream.Open(mPath.string(), true, false);
    }

    QVBinaryFileStream* operator->() { return &mStream; }
    QVBinaryFileStream& operator*() { return mStream; }

private:
    // Members are destroyed in reverse order, so the stream goes before the folder that holds its
    // file.
    QVTempFolder mFolder;
    std::filesystem::path mPath;
    QVBinaryFileStream mStream;
};

// Restores the engine's blob creator when a test has replaced it.
class CreatorScope
{
public:
    // The creator is global. The destructor puts back QVCreateShaderBlob, not the creator that was
    // set before, so the end of an inner scope would also end an outer one's effect.
    explicit CreatorScope(QVShaderBlobCreator inCreator) { QVSetShaderBlobCreator(inCreator); }
    ~CreatorScope() { QVSetShaderBlobCreator(&QVCreateShaderBlob); }
};

// Fails with a code whose top bit is set, so it is negative as int32_t. The report is expected to
// show it as the hex digits 80004005.
int32_t FailingCreator(uint32_t, QVSmartReference<QVShaderBlob>&)
{
    return static_cast<int32_t>(0x80004005u);
}

// Returns 0, the success code, but leaves the reference empty, so the caller must check the blob
// as well as the result.
int32_t NullCreator(uint32_t, QVSmartReference<QVShaderBlob>&)
{
    return 0;
}
} // namespace

TEST(QVBinaryFileStream, WritesFixedWidthLittleEndian)
{
    QVTempFolder folder;
    const std::filesystem::path path = folder.GetPath() / "out.bin";
    {
        // The stream's scope ends before the file is read back, so what it wrote has reached the
        // file by then.
        QVBinaryFileStream stream;
        ASSERT_TRUE(stream.Open(path.string(), true, true));
        stream.WriteInt(1);
        stream.WriteFloat(1.0f);
        stream.WriteBool(true);
        stream.WriteString("abc");
        stream.WriteUInt(0xA1B2C3D4u);
        stream.WriteDouble(1.0);
        stream.WriteCString("");
        stream.WriteEnum(QVEnum("QV"));
        stream.WriteByte('\xFE');
        stream.WriteVector(QVVector(0.0f, -2.0f, 0.5f));
        QVArray<char> block;
        block.Add('x');
        block.Add('\0');
        stream.WriteBytes(block);
        QVShaderBlob blob(3);
        std::memcpy(blob.GetBufferPointer(), "\x01\x02\x03", 3);
        stream.WriteD3DBlob(&blob);
        EXPECT_EQ(stream.GetLineCounter(), 0);
    }
    // Text and enum names are a four-byte length followed by the characters without a closing
    // zero, so the empty text is four zero bytes. A blob has the same kind of size word, but
    // WriteBytes writes its block bare, so a reader must know that length from elsewhere.
    const std::string expected =
        Bytes({0x01, 0x00, 0x00, 0x00}) + Bytes({0x00, 0x00, 0x80, 0x3F}) + Bytes({0x01}) +
        Bytes({0x03, 0x00, 0x00, 0x00}) + "abc" + Bytes({0xD4, 0xC3, 0xB2, 0xA1}) +
        Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}) + Bytes({0x00, 0x00, 0x00, 0x00}) +
        Bytes({0x02, 0x00, 0x00, 0x00}) + "QV" + Bytes({0xFE}) +
        Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F}) + Bytes({'x', 0x00}) +
        Bytes({0x03, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03});
    EXPECT_EQ(QVReadFileBytes(path), expected);
}

TEST(QVBinaryFileStream, ReadsBackWhatItWrote)
{
    QVTempFolder folder;
    const std::string path = (folder.GetPath() / "round.bin").string();
    {
        QVBinaryFileStream stream;
        ASSERT_TRUE(stream.Open(path, true, true));
        stream.WriteInt(-123456);
        // This value is above the int32_t maximum, so a signed read would turn it negative.
        stream.WriteUInt(4000000000u);
        stream.WriteFloat(-0.1f);
        stream.WriteDouble(1e300);
        stream.WriteBool(false);
        stream.WriteString("hello world");
        stream.WriteEnum(QVEnum("QV_TEST_BINARY_NAME"));
        stream.WritePreciseVector(QVPreciseVector(1e12, -0.5, 3.0));
        QVShaderBlob blob(5);
        std::memcpy(blob.GetBufferPointer(), "shade", 5);
        stream.WriteD3DBlob(&blob);
        stream.WriteInt(77);
    }
    QVBinaryFileStream stream;
    ASSERT_TRUE(stream.Open(path, true, false));
    EXPECT_EQ(stream.ReadInt(), -123456);
    EXPECT_EQ(stream.ReadUInt(), 4000000000u);
    EXPECT_EQ(stream.ReadFloat(), -0.1f);
    EXPECT_EQ(stream.ReadDouble(), 1e300);
    EXPECT_FALSE(stream.ReadBool());
    EXPECT_EQ(stream.ReadString(), "hello world");
    // An enum is stored as its name, so it can be read back as ordinary text.
    EXPECT_EQ(stream.ReadString(), "QV_TEST_BINARY_NAME");
    const QVPreciseVector v = stream.ReadPreciseVector();
    EXPECT_EQ(v.x, 1e12);
    EXPECT_EQ(v.y, -0.5);
    EXPECT_EQ(v.z, 3.0);
    const QVSmartReference<QVShaderBlob> blob = stream.ReadD3DBlob();
    ASSERT_TRUE(blob);
    // The returned reference is the blob's only owner; the stream keeps none.
    EXPECT_EQ(blob->GetRefCount(), 1);
    ASSERT_EQ(blob->GetBufferSize(), 5u);
    EXPECT_EQ(std::memcmp(blob->GetBufferPointer(), "shade", 5), 0);
    // The number behind the blob comes out right only if the blob read used exactly its size word
    // and five bytes.
    EXPECT_EQ(stream.ReadInt(), 77);
}

TEST(QVBinaryFileStream, EmptyFileGivesDefaultsWithoutReports)
{
    // The recorder is set up before the file is opened, so a report made while opening would count
    // too.
    QVReportRecorder recorder;
    BinaryFile file("");
    EXPECT_EQ(file->GetSize(), 0u);
    // The lowest int32_t is written this way because 2147483648 does not fit an int before the
    // minus sign is applied.
    EXPECT_EQ(file->ReadInt(), -2147483647 - 1);
    EXPECT_TRUE(file->IsEOF());
    EXPECT_EQ(file->ReadUInt(), 4294967295u);
    EXPECT_EQ(file->ReadFloat(), -FLT_MAX);
    // The default for a double is the lowest float widened to double, not the lowest double.
    EXPECT_EQ(file->ReadDouble(), -3.4028234663852886e38);
    EXPECT_FALSE(file->ReadBool());
    EXPECT_EQ(file->ReadString(), "");
    EXPECT_FALSE(file->ReadD3DBlob());
    QVArray<char> bytes;
    file->ReadBytes(bytes, 4);
    EXPECT_EQ(bytes.GetCount(), 0);
    EXPECT_EQ(recorder.GetCount(), 0u);
}

TEST(QVBinaryFileStream, PartialValueKeepsTheDefaultsHighBytes)
{
    BinaryFile file(Bytes({0x34, 0x12}));
    // The default 0x80000000 lies in memory as 00 00 00 80. The two bytes present replace the low
    // ones, which gives 34 12 00 80, or 0x80001234.
    EXPECT_EQ(static_cast<uint32_t>(file->ReadInt()), 0x80001234u);
    EXPECT_TRUE(file->IsEOF());
    EXPECT_EQ(file->ReadInt(), -2147483647 - 1);

    BinaryFile half(Bytes({0x01, 0x02, 0x03}));
    // Here the default is FF FF FF FF and three bytes are replaced, so only the top FF remains.
    EXPECT_EQ(half->ReadUInt(), 0xFF030201u);
}

TEST(QVBinaryFileStream, BoolIsAnyNonZeroByte)
{
    BinaryFile file(Bytes({0x00, 0x01, 0x7F, 0xFF}));
    EXPECT_FALSE(file->ReadBool());
    EXPECT_TRUE(file->ReadBool());
    EXPECT_TRUE(file->ReadBool());
    EXPECT_TRUE(file->ReadBool());
}

TEST(QVBinaryFileStream, GetSizeKeepsThePosition)
{
    BinaryFile file(Bytes({0x05, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00}));
    EXPECT_EQ(file->ReadInt(), 5);
    EXPECT_EQ(file->GetSize(), 8u);
    // Finding the size must not leave the position at the end of the file or back at the start:
    // the next value is the second one.
    EXPECT_EQ(file->ReadInt(), 6);
}

TEST(QVBinaryFileStream, TextOperationsReadNothing)
{
    BinaryFile file(Bytes({0x09, 0x00, 0x00, 0x00}));
    EXPECT_FALSE(file->CheckNextString("anything"));
    // The failed check has used no bytes, so the number is still there to read.
    EXPECT_EQ(file->ReadInt(), 9);
}

TEST(QVBinaryFileStream, StringStopsAtItsFirstZeroByte)
{
    // The first length is 4, and all four bytes are used although the text ends after 'a'.
    // Otherwise the next length would start at the zero byte before 'b'.
    BinaryFile file(Bytes({0x04, 0x00, 0x00, 0x00, 'a', 0x00, 'b', 'c', 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00}));
    EXPECT_EQ(file->ReadString(), "a");
    EXPECT_EQ(file->ReadString(), ""); // length 0 reads nothing more
    EXPECT_EQ(file->ReadInt(), 7);
}

TEST(QVBinaryFileStream, NegativeStringLengthIsTheEmptyTextAndReadsOn)
{
    QVReportRecorder recorder;
    // The lengths are -5 and the lowest int32_t. Only the length word is used up, so the next
    // string and number are read from where they stand.
    for (const std::string& length : {Bytes({0xFB, 0xFF, 0xFF, 0xFF}), Bytes({0x00, 0x00, 0x00, 0x80})})
    {
        BinaryFile file(length + Bytes({0x03, 0x00, 0x00, 0x00}) + "abc" + Bytes({0x2A, 0x00, 0x00, 0x00}));
        EXPECT_EQ(file->ReadString(), "");
        EXPECT_EQ(file->ReadString(), "abc");
        EXPECT_EQ(file->ReadInt(), 42);
    }
    EXPECT_EQ(recorder.GetCount(), 0u);
}

TEST(QVBinaryFileStream, DamagedStringLengths)
{
    {
        // Too long for the buffer but present: reported, skipped, and the next value is read.
        QVReportRecorder recorder;
        // D0 07 is 0x07D0, or 2000. The 2000 bytes are really there, so the stream can step over
        // them and stay in line with the data.
        BinaryFile file(Bytes({0xD0, 0x07, 0x00, 0x00}) + std::string(2000, 'z') + Bytes({0x2A, 0x00, 0x00, 0x00}));
        EXPECT_EQ(file->ReadString(), "");
        ASSERT_EQ(recorder.GetCount(), 1u);
        EXPECT_EQ(recorder.GetReports()[0].text, "Stream ReadString() loaded a string larger than buffer. Size: 2000");
        EXPECT_EQ(recorder.GetReports()[0].siteKey.GetStd().rfind("QVBinaryFileStream_", 0), 0u);
        EXPECT_EQ(file->ReadInt(), 42);
    }
    struct Case
    {
        std::string bytes;
        const char* report;
    };
    // The first and last lengths are reported as too big for the buffer, even though the file is
    // also too short for them. The middle one, 10 with 3 bytes left, would fit the buffer and
    // fails only against the file.
    const Case cases[] = {
        {Bytes({0xD0, 0x07, 0x00, 0x00}) + "short", "larger than buffer. Size: 2000"},
        {Bytes({0x0A, 0x00, 0x00, 0x00}) + "abc", "string length that the file cannot hold. Size: 10 (bytes left in the file: 3"},
        {Bytes({0xFF, 0xFF, 0xFF, 0x7F}), "larger than buffer. Size: 2147483647"},
    };
    for (const Case& c : cases)
    {
        QVReportRecorder recorder;
        BinaryFile file(c.bytes);
        EXPECT_EQ(file->ReadString(), "");
        EXPECT_EQ(recorder.GetCount(), 1u);
        EXPECT_TRUE(recorder.Contains(c.report)) << c.report;
        // The read failed the file: nothing after it is taken for data.
        EXPECT_EQ(file->ReadInt(), -2147483647 - 1);
        EXPECT_EQ(file->ReadString(), "");
        // Reads on a failed file return defaults silently, so one damaged length gives one report
        // and not a series.
        EXPECT_EQ(recorder.GetCount(), 1u);
    }
}

TEST(QVBinaryFileStream, ReadBytesGrowsByDoubling)
{
    const std::string data = "0123456789";
    {
        BinaryFile file(data);
        // Capacity doubles from 3 to 6 to 12, the first step that holds 10 bytes.
        QVArray<char> bytes(3);
        file->ReadBytes(bytes, 10);
        EXPECT_EQ(bytes.GetCapacity(), 12);
        ASSERT_EQ(bytes.GetCount(), 10);
        EXPECT_EQ(std::string(bytes.GetItems(), 10), data);
    }
    {
        BinaryFile file(data);
        QVArray<char> bytes;
        file->ReadBytes(bytes, 5);
        EXPECT_EQ(bytes.GetCapacity(), 8);
        EXPECT_EQ(std::string(bytes.GetItems(), 5), "01234");
        // A capacity that is big enough stays.
        file->ReadBytes(bytes, 5);
        EXPECT_EQ(bytes.GetCapacity(), 8);
        // A second read replaces the array's contents from the first item on; it does not append.
        EXPECT_EQ(std::string(bytes.GetItems(), 5), "56789");
    }
}

TEST(QVBinaryFileStream, ReadBytesBeyondTheFileIsRefused)
{
    // 11 is one more than the file holds, and -1 stands for a negative count; both are refused in
    // the same way.
    for (int32_t count : {11, -1})
    {
        QVReportRecorder recorder;
        BinaryFile file("0123456789");
        QVArray<char> bytes;
        // An item put in beforehand shows that a refused read also empties the array.
        bytes.Add('q');
        file->ReadBytes(bytes, count);
        EXPECT_EQ(bytes.GetCount(), 0) << count;
        EXPECT_TRUE(recorder.Contains("Stream ReadBytes() asked for more bytes than the file holds. Count: ")) << count;
        // Two bytes would be available, but the refusal has failed the file, so nothing is read
        // and no second report is made.
        file->ReadBytes(bytes, 2);
        EXPECT_EQ(bytes.GetCount(), 0);
        EXPECT_EQ(recorder.GetCount(), 1u);
    }
}

TEST(QVBinaryFileStream, DamagedBlobSizes)
{
    // The sizes are 8 with two bytes left, 0xFFFFFFFF with two left, and 0x80000000 with none.
    // Each must be turned down by comparing it with the rest of the file.
    const std::string cases[] = {
        Bytes({0x08, 0x00, 0x00, 0x00, 0x01, 0x02}),
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02}),
        Bytes({0x00, 0x00, 0x00, 0x80}),
    };
    for (const std::string& bytes : cases)
    {
        QVReportRecorder recorder;
        BinaryFile file(bytes);
        EXPECT_FALSE(file->ReadD3DBlob());
        ASSERT_EQ(recorder.GetCount(), 1u);
        EXPECT_TRUE(recorder.Contains("QVStream::ReadD3DBlob() loaded a blob size that the file cannot hold. Size: "));
        EXPECT_FALSE(file->ReadD3DBlob());
        EXPECT_EQ(recorder.GetCount(), 1u);
    }
    // A size word cut short is the end of the file: no blob, no report.
    QVReportRecorder recorder;
    BinaryFile cut(Bytes({0x08, 0x00}));
    EXPECT_FALSE(cut->ReadD3DBlob());
    EXPECT_EQ(recorder.GetCount(), 0u);
}

TEST(QVBinaryFileStream, BlobCreatorFailures)
{
    // A blob of four bytes followed by the number 9, so a following ReadInt tells how far the blob
    // read got.
    const std::string bytes = Bytes({0x04, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 0x09, 0x00, 0x00, 0x00});
    {
        CreatorScope scope(&FailingCreator);
        QVReportRecorder recorder;
        BinaryFile file(bytes);
        EXPECT_FALSE(file->ReadD3DBlob());
        EXPECT_EQ(recorder.GetReports().at(0).text, "D3D11CreateBlob() failed: 80004005");
        EXPECT_EQ(recorder.GetReports().at(0).siteKey.GetStd().rfind("QVBinaryFileStream_", 0), 0u);
        // The blob's bytes stay unread.
        EXPECT_EQ(file->ReadInt(), 0x64636261);
    }
    {
        CreatorScope scope(&NullCreator);
        QVReportRecorder recorder;
        BinaryFile file(bytes);
        EXPECT_FALSE(file->ReadD3DBlob());
        EXPECT_EQ(recorder.GetReports().at(0).text, "QVStream::ReadD3DBlob() created a null blob. Size: 4");
    }
    {
        // No creator at all: nothing is read.
        CreatorScope scope(nullptr);
        QVReportRecorder recorder;
        BinaryFile file(bytes);
        EXPECT_FALSE(file->ReadD3DBlob());
        // The value 4 is the blob's own size word, still unread.
        EXPECT_EQ(file->ReadInt(), 4);
        EXPECT_EQ(recorder.GetCount(), 0u);
    }
    {
        // The creator is looked up once per stream.
        BinaryFile file(bytes + bytes);
        EXPECT_TRUE(file->ReadD3DBlob());
        // Steps over the 9 between the two blobs so that the next read starts at a size word.
        file->ReadInt();
        // The first blob read has already fixed this stream's creator, so the failing one set here
        // does not affect the second read.
        CreatorScope scope(&FailingCreator);
        EXPECT_TRUE(file->ReadD3DBlob());
    }
}

TEST(QVBinaryFileStream, NullBlobIsNotWritten)
{
    QVTempFolder folder;
    const std::filesystem::path path = folder.GetPath() / "blob.bin";
    QVReportRecorder recorder;
    {
        QVBinaryFileStream stream;
        ASSERT_TRUE(stream.Open(path.string(), true, true));
        stream.WriteD3DBlob(nullptr);
    }
    // A null blob is reported once and leaves no bytes, not even a size word of 0.
    EXPECT_EQ(recorder.GetCount(), 1u);
    EXPECT_EQ(QVReadFileBytes(path), "");
}

TEST(QVBinaryFileStream, OpenWithoutTruncateNeedsTheFile)
{
    QVTempFolder folder;
    const std::string path = (folder.GetPath() / "new.bin").string();
    QVBinaryFileStream reader;
    EXPECT_FALSE(reader.Open(path, true, false));
    // A stream that failed to open can still be called: its size is 0 and reads give the same
    // defaults as at the end of a file.
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.GetSize(), 0u);
    EXPECT_EQ(reader.ReadInt(), -2147483647 - 1);

    QVBinaryFileStream writer;
    ASSERT_TRUE(writer.Open(path, true, true));
    writer.WriteInt(3);
    writer.Close();
    EXPECT_FALSE(writer.IsOpen());
    writer.WriteInt(4); // closed: nothing happens

    // Opening an existing file without truncation keeps its bytes.
    QVBinaryFileStream again;
    ASSERT_TRUE(again.Open(path, true, false));
    // Four bytes is one int, so the write made after Close added nothing.
    EXPECT_EQ(again.GetSize(), 4u);
    EXPECT_EQ(again.ReadInt(), 3);
}
