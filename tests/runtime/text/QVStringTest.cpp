/*
 * Checks how narrow and wide strings are built from numbers and from each other, and how the file
 * name and digit helpers treat edge cases. The tests share no state; the truncation test alone
 * records reports.
 */
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

TEST(QVString, NumberFormats)
{
    // A signed value gets no padding in hexadecimal, while an unsigned one is filled up to eight
    // digits.
    EXPECT_EQ(QVString(255, true), "FF");
    EXPECT_EQ(QVString(255u, true), "000000FF");
    EXPECT_EQ(QVString(-1), "-1");
    EXPECT_EQ(QVString(4000000000u), "4000000000");
    EXPECT_EQ(QVString(1.5f), "1.500000");
    EXPECT_EQ(QVString(-0.25), "-0.250000");
    EXPECT_EQ(QVString("Current Scene: ") + 3, "Current Scene: 3");
    EXPECT_EQ(QVString(QVEnum("QV_DIR_DATA")), "QV_DIR_DATA");
}

TEST(QVString, FileNameOperations)
{
    struct Case
    {
        const char* path;
        const char* extension;
        const char* withoutExtension;
    };
    // The last dot decides, even when it belongs to a folder name: the third path is cut inside
    // a.b, not at the backslash.
    const Case cases[] = {
        {"archive.tar.gz", "gz", "archive.tar"},
        {"noextension", "", "noextension"},
        {"Data\\a.b\\file", "b\\file", "Data\\a"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QVGetFileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(QVRemoveFileExtension(c.path), c.withoutExtension) << c.path;
    }
}

TEST(QVString, IsNumber)
{
    EXPECT_FALSE(QVIsNumber(""));
    EXPECT_FALSE(QVIsNumber("-7"));
    EXPECT_FALSE(QVIsNumber("1.5"));
    EXPECT_FALSE(QVIsNumber("1 "));
    EXPECT_TRUE(QVIsNumber("007"));
}

TEST(QVString, NullTextsAreEmpty)
{
    // The casts pick the overload; a bare nullptr would fit more than one pointer constructor.
    EXPECT_TRUE(QVString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(QVString(static_cast<const char16_t*>(nullptr)).IsEmpty());
    EXPECT_TRUE(QVWString(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(QVString, WideConversionsMapBytesToUnitsOfTheSameValue)
{
    // The space ends the hex escape; a digit directly after E9 would be read as part of it.
    const QVString narrow("Caf\xE9 1");
    const QVWString wide(narrow);
    ASSERT_EQ(wide.Length(), 6);
    EXPECT_EQ(wide[3], u'\u00E9');
    EXPECT_EQ(QVString(wide), narrow);
    EXPECT_EQ(QVString(u"\u4E2Dx"), "?x") << "units the C locale cannot hold";
    EXPECT_EQ(QVWString(-42), QVWString(u"-42"));
}

TEST(QVString, OverlongConversionIsCutAndReported)
{
    QVReportRecorder recorder;
    const std::u16string wide(200000, u'a');
    const QVString narrow(wide.c_str());
    // The limit of 131072 includes the terminator, which leaves 131071 characters. The report
    // counts the terminator too, hence 200001 for 200000 characters.
    EXPECT_EQ(narrow.Length(), 131071);
    ASSERT_EQ(recorder.GetCount(), 1u);
    EXPECT_EQ(recorder.GetReports()[0].text, "QVWString(): Truncating string of size 200001");
    EXPECT_EQ(recorder.GetReports()[0].siteKey.GetStd().rfind("QVString_", 0), 0u);

    // One character over the limit: 131072 plus the terminator is 131073.
    const QVWString back(QVString(std::string(131072, 'b')));
    EXPECT_EQ(back.Length(), 131071);
    EXPECT_TRUE(recorder.Contains("Truncating string of size 131073"));
}
