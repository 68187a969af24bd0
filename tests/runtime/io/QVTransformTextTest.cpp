/*
 * These tests check how a transform is read from and written to a block of text lines: TRANSLATE,
 * ROTATE and SCALE, each followed by its values. An in-memory reader and writer take the place of
 * a file, so a test can hand over exact lines, see how many were consumed and inspect the lines
 * produced. The data version decides whether a rotation type follows ROTATE. A missing keyword
 * must stop the read and leave the transform alone, while an unknown rotation type is only
 * reported. The last test sends the same calls through the stream adapters.
 */
#include "runtime/io/QVTransformTextReader.h"
#include "runtime/io/QVTransformTextWriter.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVTransform.h"

#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Lines in memory, read the way the text file stream reads them: numbers by their leading
// digits, a keyword mismatch reported and the line consumed.
class LineReader : public QVTransformTextReader
{
public:
    LineReader(std::vector<std::string> inLines, int32_t inVersion = QV_NO_DATA_VERSION)
        : mLines(std::move(inLines)), mVersion(inVersion)
    {
    }

    bool CheckNextString(const char* inExpected) override
    {
        // The line is taken before it is compared, so a mismatch uses it up as well.
        const QVString line = ReadString();
        if (line == inExpected)
            return true;
        mMismatches.push_back(inExpected);
        return false;
    }
    // Text that is no number, including the empty line past the end, converts to 0.
    float ReadFloat() override { return static_cast<float>(std::strtod(ReadString().c_str(), nullptr)); }
    QVPreciseVector ReadPreciseVector() override
    {
        // Three separate statements fix the order of the reads. As arguments of one call they
        // could be evaluated in any order and swap the coordinates.
        const double x = std::strtod(ReadString().c_str(), nullptr);
        const double y = std::strtod(ReadString().c_str(), nullptr);
        const double z = std::strtod(ReadString().c_str(), nullptr);
        return QVPreciseVector(x, y, z);
    }
    QVString ReadString() override
    {
        ++mLinesRead;
        // Past the end it hands out empty lines. The count above still goes up, so mLinesRead can
        // exceed the number of lines.
        return mNext < mLines.size() ? QVString(mLines[mNext++]) : QVString();
    }
    int32_t GetDataVersion() const override { return mVersion; }
    QVString GetName() const override { return "Data\\Objects\\crate.qvg"; }

    int mLinesRead = 0;
    std::vector<std::string> mMismatches;

private:
    std::vector<std::string> mLines;
    size_t mNext = 0;
    int32_t mVersion;
};

class LineWriter : public QVTransformTextWriter
{
public:
    void WriteCString(const char* inText) override { mLines.push_back(inText); }
    // Widening a float to double is exact, so both kinds share one formatting method.
    void WriteFloat(float inValue) override { WriteDouble(inValue); }
    void WriteVector(const QVVector& inValue) override
    {
        WriteFloat(inValue.x);
        WriteFloat(inValue.y);
        WriteFloat(inValue.z);
    }
    void WritePreciseVector(const QVPreciseVector& inValue) override
    {
        WriteDouble(inValue.x);
        WriteDouble(inValue.y);
        WriteDouble(inValue.z);
    }

    std::vector<std::string> mLines;

private:
    void WriteDouble(double inValue)
    {
        char buffer[64];
        // Fixed notation with six decimals, which sets the precision a written block can give
        // back.
        std::snprintf(buffer, sizeof(buffer), "%f", inValue);
        mLines.push_back(buffer);
    }
};

// A transform with a distinct value in each part, so a test can tell a part that was left alone
// from one that was reset or overwritten.
QVTransform MarkedTransform()
{
    QVTransform t;
    t.SetYawPitchRoll(0.3f, 0.2f, 0.1f);
    t.SetTranslate(QVPreciseVector(7.0, 8.0, 9.0));
    t.SetScale(5.0f);
    return t;
}
} // namespace

TEST(QVTransformText, ReadsXYZRotationAndTakesTheLargestScale)
{
    LineReader reader({"TRANSLATE", "1.5", "-2", "1000000.25", "ROTATE", "XYZ", "0.1", "0.2", "0.3", "SCALE", "2", "3",
                       "1"});
    QVTransform t;
    QVReportRecorder reports;
    ASSERT_TRUE(t.ReadText(reader));
    EXPECT_EQ(reports.GetCount(), 0u);
    EXPECT_EQ(t.GetTranslate(), QVPreciseVector(1.5, -2.0, 1000000.25));
    // The three angles are applied as X times Y times Z. Matrix products do not commute, so
    // another order would give another rotation.
    EXPECT_EQ(t.mRotation, QVMatrixRotationX(0.1f) * QVMatrixRotationY(0.2f) * QVMatrixRotationZ(0.3f));
    EXPECT_EQ(t.GetVectorScale(), QVVector(2.0f, 3.0f, 1.0f));
    // The single scale is the largest of 2, 3 and 1, while the vector keeps all three in their
    // order.
    EXPECT_EQ(t.GetScale(), 3.0f);
}

TEST(QVTransformText, MatrixRowsByTypeOrByOldVersion)
{
    // Nine values, three to a row: the rows are the right, forward and up directions, here a
    // quarter turn about Z.
    const std::vector<std::string> rows = {"0", "1", "0", "-1", "0", "0", "0", "0", "1"};
    std::vector<std::string> current = {"TRANSLATE", "0", "0", "0", "ROTATE", "MATRIX"};
    current.insert(current.end(), rows.begin(), rows.end());
    current.insert(current.end(), {"SCALE", "1", "1", "1"});
    // The old form has no type word, so the nine numbers follow ROTATE directly.
    std::vector<std::string> old = {"TRANSLATE", "0", "0", "0", "ROTATE"};
    old.insert(old.end(), rows.begin(), rows.end());
    old.insert(old.end(), {"SCALE", "1", "1", "1"});

    // The type word is expected with no data version and with version 2, but not with version 1.
    // The loop copies each reader because the list's elements are const and reading advances the
    // position.
    for (LineReader reader : {LineReader(current), LineReader(current, 2), LineReader(old, 1)})
    {
        QVTransform t = MarkedTransform();
        ASSERT_TRUE(t.ReadText(reader));
        EXPECT_EQ(t.GetRight(), QVVector(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(t.GetForward(), QVVector(-1.0f, 0.0f, 0.0f));
        EXPECT_EQ(t.GetUp(), QVVector(0.0f, 0.0f, 1.0f));
        // The text holds only the 3x3 part, so the read must also set the rest of the 4x4 matrix
        // to its identity values.
        EXPECT_EQ(t.mRotation.m[3][3], 1.0f);
        EXPECT_EQ(t.mRotation.m[0][3], 0.0f);
    }
}

TEST(QVTransformText, UnknownRotationTypeIsReportedAndKeepsTheRotation)
{
    // No values follow the unknown type, so SCALE is the very next line and can still be found.
    LineReader reader({"TRANSLATE", "1", "2", "3", "ROTATE", "EULER", "SCALE", "2", "2", "2"});
    QVTransform t = MarkedTransform();
    const QVMatrix before = t.mRotation;
    QVReportRecorder reports;
    EXPECT_TRUE(t.ReadText(reader));
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_STREQ(reports.GetReports()[0].text.c_str(),
                 "Cannot recognize rotationtype EULER in file Data\\Objects\\crate.qvg");
    EXPECT_EQ(reports.GetReports()[0].siteKey.GetStd().rfind("QVTransform_", 0), 0u);
    // Only the rotation stays as it was. Translation and scale from the same block are taken over.
    EXPECT_EQ(t.mRotation, before);
    EXPECT_EQ(t.GetTranslate(), QVPreciseVector(1.0, 2.0, 3.0));
    EXPECT_EQ(t.GetScale(), 2.0f);
}

TEST(QVTransformText, MissingKeywordStopsTheReadAndLeavesTheTransform)
{
    struct Case
    {
        const char* missing;
        std::vector<std::string> lines;
        int linesRead; // where the read must stop: right after the line that should have been the keyword
    };
    const Case cases[] = {
        {"TRANSLATE", {"1", "2", "3", "ROTATE", "XYZ", "0", "0", "0", "SCALE", "1", "1", "1"}, 1},
        {"ROTATE", {"TRANSLATE", "1", "2", "3", "SCALE", "1", "1", "1"}, 5},
        {"ROTATE", {"TRANSLATE", "1", "2", "3", "XYZ", "0", "0", "0", "SCALE", "1", "1", "1"}, 5},
        {"SCALE", {"TRANSLATE", "1", "2", "3", "ROTATE", "XYZ", "0", "0", "0", "2", "2", "2", "END OBJECT"}, 10},
        {"SCALE", {"TRANSLATE", "1", "2", "3", "ROTATE", "XYZ", "0", "0", "0"}, 10},
    };
    for (const Case& c : cases)
    {
        LineReader reader(c.lines);
        QVTransform t = MarkedTransform();
        QVReportRecorder reports;
        EXPECT_FALSE(t.ReadText(reader)) << c.missing;
        // In the later cases the translation 1, 2, 3 has already been read when the block breaks
        // off, yet 7, 8, 9 must remain: nothing may be stored until the whole block is read.
        EXPECT_FALSE(t != MarkedTransform()) << "a broken block leaves the transform as it was: " << c.missing;
        EXPECT_EQ(t.GetScale(), 5.0f);
        EXPECT_EQ(reader.mLinesRead, c.linesRead) << c.missing;
        ASSERT_EQ(reader.mMismatches.size(), 1u);
        EXPECT_EQ(reader.mMismatches[0], c.missing);
        EXPECT_TRUE(reports.Contains((std::string("has no ") + c.missing + " line").c_str())) << c.missing;
        EXPECT_TRUE(reports.Contains("Data\\Objects\\crate.qvg"));
    }
}

TEST(QVTransformText, WrittenBlockReadsBack)
{
    QVTransform source;
    source.SetYawPitchRoll(0.5f, -0.25f, 1.0f);
    source.SetTranslate(QVPreciseVector(123456.5, -0.25, 42.0));
    source.SetVectorScale(QVVector(1.0f, 2.5f, 0.5f));
    // Set to the largest component of the vector scale, which is what reading the block derives,
    // so the two can be compared afterwards.
    source.SetScale(2.5f);
    LineWriter writer;
    source.WriteText(writer);
    // Three keywords, the word MATRIX, three translation values, nine matrix values and three
    // scale values: 3 + 1 + 3 + 9 + 3 = 19. This puts SCALE at index 15.
    ASSERT_EQ(writer.mLines.size(), 19u);
    EXPECT_EQ(writer.mLines[0], "TRANSLATE");
    EXPECT_EQ(writer.mLines[1], "123456.500000");
    EXPECT_EQ(writer.mLines[4], "ROTATE");
    EXPECT_EQ(writer.mLines[5], "MATRIX");
    EXPECT_EQ(writer.mLines[15], "SCALE");

    LineReader reader(writer.mLines);
    QVTransform read;
    ASSERT_TRUE(read.ReadText(reader));
    // Exact equality is possible because the chosen numbers are binary fractions that six decimals
    // hold in full.
    EXPECT_EQ(read.GetTranslate(), source.GetTranslate());
    EXPECT_EQ(read.GetVectorScale(), source.GetVectorScale());
    EXPECT_EQ(read.GetScale(), 2.5f);
    // The matrix entries are rounded to six decimals, an error of at most about half a millionth,
    // so they are compared with a tolerance.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(read.mRotation.m[r][c], source.mRotation.m[r][c], 1e-6f);
}

namespace
{
// The shape of the engine's text stream: the adapters forward to these names.
struct StreamShaped
{
    // The inner reader says version 1, for which the word XYZ would be taken as a matrix value.
    // The block reads correctly only if the version 3 given below is the one used.
    LineReader mReader{{"TRANSLATE", "1", "2", "3", "ROTATE", "XYZ", "0", "0", "0", "SCALE", "4", "1", "1"}, 1};
    LineWriter mWriter;

    bool CheckNextString(const char* inExpected) { return mReader.CheckNextString(inExpected); }
    float ReadFloat() { return mReader.ReadFloat(); }
    QVPreciseVector ReadPreciseVector() { return mReader.ReadPreciseVector(); }
    QVString ReadString() { return mReader.ReadString(); }
    int32_t GetDataVersion() const { return 3; }
    QVString GetName() const { return "stream"; }
    void WriteCString(const char* inText) { mWriter.WriteCString(inText); }
    void WriteFloat(float inValue) { mWriter.WriteFloat(inValue); }
    void WriteVector(const QVVector& inValue) { mWriter.WriteVector(inValue); }
    void WritePreciseVector(const QVPreciseVector& inValue) { mWriter.WritePreciseVector(inValue); }
};
} // namespace

TEST(QVTransformText, StreamAdaptersForwardEveryOperation)
{
    StreamShaped stream;
    // The adapter is a template over the stream's type, so StreamShaped needs matching method
    // names but no common base class.
    QVTransformTextReaderFor<StreamShaped> reader(stream);
    EXPECT_EQ(reader.GetDataVersion(), 3) << "the stream's version, not the inner reader's";
    QVTransform t;
    ASSERT_TRUE(t.ReadText(reader));
    EXPECT_EQ(t.GetTranslate(), QVPreciseVector(1.0, 2.0, 3.0));
    EXPECT_EQ(t.GetScale(), 4.0f);

    QVTransformTextWriterFor<StreamShaped> writer(stream);
    t.WriteText(writer);
    EXPECT_EQ(stream.mWriter.mLines.size(), 19u);
    // The last line is the third scale component. The written vector stays 4, 1, 1 although the
    // single scale is 4.
    EXPECT_EQ(stream.mWriter.mLines[18], "1.000000");
}
