/*
 * Checks how script values are saved to text and binary file streams as a type tag followed by the
 * value, and how they are loaded again. The tests evaluate Lua snippets or write a file by hand,
 * then compare raw bytes or read the values back in file order, since a read continues where the
 * last one stopped. Writing streams live in an inner block, so they are destroyed before the file
 * is opened for reading. The report recorder shows which refusals and type mismatches were
 * reported.
 */
#include "QVScriptTestState.h"

#include "runtime/io/QVBinaryFileStream.h"
#include "runtime/io/QVTextFileStream.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace
{
class QVStreamScriptTest : public QVScriptTestState
{
protected:
    std::filesystem::path Path(const char* inName) const { return mFolder.GetPath() / inName; }

    QVTempFolder mFolder;
};

TEST_F(QVStreamScriptTest, TextFormOfTaggedValues)
{
    {
        QVTextFileStream stream;
        // The third argument is true to write and false to read; the second is true for the binary
        // stream and false for the text stream.
        ASSERT_TRUE(stream.Open(Path("values.txt").string(), false, true));
        stream.ScriptWrite(Eval("true"));
        stream.ScriptWrite(Eval("2"));
        stream.ScriptWrite(Eval("'hello'"));
        stream.ScriptWrite(Eval("nil"));
        // Halves round to the even neighbour: 2.5 is saved as 2 and 3.5 as 4, where cutting off
        // the fraction would give 2 and 3.
        stream.ScriptWriteInt(Eval("2.5"));
        stream.ScriptWriteInt(Eval("3.5"));
        // A vector needs its typed writer, because ScriptWrite treats it as plain userdata,
        // reports it and saves only a tag.
        stream.ScriptWriteVector(Eval("QVVector(1, 2, 3)"));
        stream.ScriptWrite(Eval("coroutine.create(function() end)")); // no saved form: nothing
    }
    // The coroutine is skipped without a report, unlike a table or a function.
    EXPECT_EQ(mReports.GetCount(), 0u);
    EXPECT_EQ(QVReadFileBytes(Path("values.txt")),
              "SCRIPT_TYPE_BOOL\r\ntrue\r\n"
              "SCRIPT_TYPE_NUMBER\r\n2.000000\r\n"
              "SCRIPT_TYPE_STRING\r\nhello\r\n"
              "SCRIPT_TYPE_NULL\r\n"
              "SCRIPT_TYPE_INT\r\n2\r\n"
              "SCRIPT_TYPE_INT\r\n4\r\n"
              "SCRIPT_TYPE_VECTOR\r\n1.000000\r\n2.000000\r\n3.000000\r\n");

    QVTextFileStream stream;
    ASSERT_TRUE(stream.Open(Path("values.txt").string(), false, false));
    const QVScriptVar b = stream.ScriptRead(mScript);
    ASSERT_TRUE(b.IsBool());
    // The fallback given to each As call differs from the expected value, so a failed conversion
    // cannot pass for a correct read.
    EXPECT_TRUE(b.AsBool(false));
    const QVScriptVar n = stream.ScriptRead(mScript);
    ASSERT_TRUE(n.IsNumber());
    EXPECT_EQ(n.AsDouble(0.0), 2.0);
    const QVScriptVar s = stream.ScriptRead(mScript);
    ASSERT_TRUE(s.IsString());
    EXPECT_EQ(s.AsString(""), "hello");
    EXPECT_TRUE(stream.ScriptRead(mScript).IsEmpty()) << "nil comes back as an empty variable";
    EXPECT_EQ(stream.ScriptReadInt(mScript).AsInt(0), 2);
    EXPECT_EQ(stream.ScriptReadInt(mScript).AsInt(0), 4);
    const QVScriptVar v = stream.ScriptReadVector(mScript);
    ASSERT_TRUE(v.IsUserData());
    EXPECT_EQ(v.AsVector(QVVector(), false), QVVector(1, 2, 3));
    EXPECT_TRUE(stream.ScriptRead(mScript).IsEmpty()) << "past the end";
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVStreamScriptTest, BinaryFormRoundTrip)
{
    {
        QVBinaryFileStream stream;
        ASSERT_TRUE(stream.Open(Path("values.bin").string(), true, true));
        stream.ScriptWriteBool(Eval("false"));
        stream.ScriptWriteNumber(Eval("-0.125"));
        stream.ScriptWriteString(Eval("'text with\\nbreak'"));
        stream.ScriptWriteVector(Eval("QVVector(-1, 0.5, 8)"));
    }
    const std::string bytes = QVReadFileBytes(Path("values.bin"));
    // The tag starts with its length in four little-endian bytes: 0x10 is the 16 characters of
    // SCRIPT_TYPE_BOOL. One zero byte follows, so 4 + 16 + 1 = 21. The length is passed explicitly
    // because the literal itself contains zero bytes.
    EXPECT_EQ(bytes.substr(0, 21), std::string("\x10\x00\x00\x00SCRIPT_TYPE_BOOL\x00", 21));

    QVBinaryFileStream stream;
    ASSERT_TRUE(stream.Open(Path("values.bin").string(), true, false));
    const QVScriptVar b = stream.ScriptReadBool(mScript);
    ASSERT_TRUE(b.IsBool());
    EXPECT_FALSE(b.AsBool(true));
    EXPECT_EQ(stream.ScriptReadNumber(mScript).AsDouble(0.0), -0.125);
    EXPECT_EQ(stream.ScriptReadString(mScript).AsString(""), "text with\nbreak");
    EXPECT_EQ(stream.ScriptReadVector(mScript).AsVector(QVVector(), false), QVVector(-1.0f, 0.5f, 8.0f));
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVStreamScriptTest, ValuesThatCannotBeSavedAreReportedAndTaggedOnly)
{
    struct Case
    {
        const char* expression;
        const char* report;
        const char* tag;
    };
    const Case cases[] = {
        {"{ 1, 2 }", "Attempting to save script table. Cannot save tables directly!", "SCRIPT_TYPE_TABLE"},
        {"function() end", "Attempting to save script function. Cannot save functions directly!", "SCRIPT_TYPE_FUNCTION"},
        {"QVVector(1, 2, 3)", "Attempting to save script userdata. Cannot save userdata directly!", "SCRIPT_TYPE_USERDATA"},
    };
    std::string expected;
    {
        QVTextFileStream stream;
        ASSERT_TRUE(stream.Open(Path("refused.txt").string(), false, true));
        for (const Case& c : cases)
        {
            stream.ScriptWrite(Eval(c.expression));
            EXPECT_TRUE(mReports.Contains(c.report)) << c.expression;
            expected += std::string(c.tag) + "\r\n";
        }
        // An empty variable is not the same as an evaluated nil: it is reported and tagged as
        // invalid, while nil gets the null tag and no report.
        stream.ScriptWrite(QVScriptVar());
        EXPECT_TRUE(mReports.Contains("Saving invalid script value"));
        expected += "SCRIPT_TYPE_INVALID\r\n";
        // This plain integer marks the place behind the tags. Reading 11 back at the end proves
        // that no tag took the line after it as its value.
        stream.WriteInt(11);
        expected += "11\r\n";
    }
    EXPECT_EQ(QVReadFileBytes(Path("refused.txt")), expected);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        EXPECT_EQ(report.siteKey.GetStd().rfind("QVStream_", 0), 0u) << report.siteKey.c_str();

    // They come back as empty variables and read nothing more.
    QVTextFileStream stream;
    ASSERT_TRUE(stream.Open(Path("refused.txt").string(), false, false));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(stream.ScriptRead(mScript).IsEmpty());
    EXPECT_EQ(stream.ReadInt(), 11);
}

TEST_F(QVStreamScriptTest, TypedWritersReportTheWrongType)
{
    {
        QVTextFileStream stream;
        ASSERT_TRUE(stream.Open(Path("typed.txt").string(), false, true));
        // The int and vector writers keep their own tag and save zeros for a wrong type. The
        // number, bool and string writers save the value under its real type instead, so true
        // passed to ScriptWriteNumber ends up as SCRIPT_TYPE_BOOL.
        stream.ScriptWriteInt(Eval("'abc'"));
        stream.ScriptWriteNumber(Eval("true"));
        stream.ScriptWriteBool(Eval("7"));
        stream.ScriptWriteString(Eval("nil"));
        stream.ScriptWriteVector(Eval("3"));
    }
    const auto reports = mReports.GetReports();
    // One report for each writer, in call order, which the indexes below rely on.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[0].text, "Failed trying to save int from script- Type: String - Value: abc");
    // A boolean's type name is "Nil" as well.
    EXPECT_EQ(reports[1].text, "Failed trying to save number from script- Type: Nil - Value: true");
    EXPECT_EQ(reports[2].text, "Failed trying to save bool from script- Type: Number - Value: 7.000000");
    EXPECT_EQ(reports[3].text, "Failed trying to save string from script- Type: Nil - Value: -");
    EXPECT_EQ(reports[4].text, "Failed trying to save vector from script- Type: Number - Value: 3.000000");
    // Each value is still written, in its own form.
    EXPECT_EQ(QVReadFileBytes(Path("typed.txt")),
              "SCRIPT_TYPE_INT\r\n0\r\n"
              "SCRIPT_TYPE_BOOL\r\ntrue\r\n"
              "SCRIPT_TYPE_NUMBER\r\n7.000000\r\n"
              "SCRIPT_TYPE_NULL\r\n"
              "SCRIPT_TYPE_VECTOR\r\n0.000000\r\n0.000000\r\n0.000000\r\n");
}

TEST_F(QVStreamScriptTest, TypedReadersReportTheWrongType)
{
    {
        // Binary mode keeps the line ends exactly as written here, on Windows too.
        std::ofstream file(Path("mixed.txt"), std::ios::binary);
        file << "SCRIPT_TYPE_STRING\r\nname\r\n"
                "SCRIPT_TYPE_BOOL\r\ntrue\r\n"
                "SCRIPT_TYPE_NUMBER\r\n1.5\r\n"
                "SCRIPT_TYPE_NUMBER\r\n2.5\r\n"
                "NOT_A_TAG\r\n"
                "SCRIPT_TYPE_INT\r\n12\r\n";
    }
    QVTextFileStream stream;
    ASSERT_TRUE(stream.Open(Path("mixed.txt").string(), false, false));
    EXPECT_EQ(stream.ScriptReadInt(mScript).AsString(""), "name") << "the value read is returned";
    stream.ScriptReadNumber(mScript);
    stream.ScriptReadString(mScript);
    stream.ScriptReadBool(mScript);
    // The unknown tag gives an empty variable and uses up only its own line, so the next read
    // starts at SCRIPT_TYPE_INT.
    EXPECT_TRUE(stream.ScriptReadVector(mScript).IsEmpty());
    // A value tagged as int satisfies the number reader: it adds no sixth report.
    EXPECT_EQ(stream.ScriptReadNumber(mScript).AsInt(0), 12);
    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[0].text, "Trying to load int for script- loaded value is not a number!");
    EXPECT_EQ(reports[1].text, "Trying to load number for script- loaded value is not a number!");
    EXPECT_EQ(reports[2].text, "Trying to load string for script- loaded value is not a string!");
    EXPECT_EQ(reports[3].text, "Trying to load bool for script- loaded value is not a bool!");
    EXPECT_EQ(reports[4].text, "Trying to load vector for script- loaded value is not a userdata!");
}

TEST_F(QVStreamScriptTest, ThreadWithoutAContextReadsAndDropsTheValue)
{
    {
        std::ofstream file(Path("plain.txt"), std::ios::binary);
        file << "SCRIPT_TYPE_NUMBER\r\n4.000000\r\nSCRIPT_TYPE_STRING\r\nx\r\n9\r\n";
    }
    // A fresh thread has an empty context block: there is no Lua state to make values in.
    bool empty = false;
    int32_t after = 0;
    std::thread reader([&] {
        QVTextFileStream stream;
        // Leaving early keeps empty at false and after at 0, so a failed open still fails the
        // checks made after the join.
        if (!stream.Open(Path("plain.txt").string(), false, false))
            return;
        // The left read takes the number and the right one the string; the 9 read next shows that
        // both were consumed completely.
        empty = stream.ScriptRead().IsEmpty() && stream.ScriptRead().IsEmpty();
        after = stream.ReadInt();
    });
    reader.join();
    EXPECT_TRUE(empty);
    EXPECT_EQ(after, 9);
}
} // namespace
