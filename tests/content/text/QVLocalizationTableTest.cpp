#include "content/text/QVLocalizationTable.h"

#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
QVWString Wide(const char16_t* inText)
{
    return QVWString(inText);
}

std::vector<std::u16string> Split(const char16_t* inLine)
{
    QVArray<QVWString> fields;
    QVLocalizationTable::SplitLine(QVWString(inLine), fields);
    std::vector<std::u16string> texts;
    for (const QVWString& field : fields)
        texts.push_back(field.GetStd());
    return texts;
}
} // namespace

// The quoting rules of one line, case by case.
TEST(QVLocalizationTable, SplitsLinesByTheQuotingRules)
{
    struct Case
    {
        const char16_t* line;
        std::vector<std::u16string> fields;
    };
    const Case cases[] = {
        {u"Key,Text", {u"Key", u"Text"}},
        {u"Key", {u"Key"}},
        {u"", {u""}},
        {u",Text", {u"", u"Text"}},
        // A quoted comma and a doubled quote inside quotes.
        {u"Key,\"Hello, \"\"friend\"\"\"", {u"Key", u"Hello, \"friend\""}},
        // A doubled quote outside quotes adds nothing and does not start quoting.
        {u"Ke\"\"y,Te\"\"xt", {u"Key", u"Text"}},
        // Spaces around quoted and unquoted fields stay; the quotes go.
        {u" \"Quoted key\" ,  plain text ", {u" Quoted key ", u"  plain text "}},
        // A quoted part followed directly by an unquoted part is one field.
        {u"Key,\"Quoted\" and more", {u"Key", u"Quoted and more"}},
        {u"Key,before \"in, side\" after", {u"Key", u"before in, side after"}},
        // A line feed counts only inside quotes.
        {u"Key,\"a\nb\"c\nd", {u"Key", u"a\nbcd"}},
        // An unterminated quote runs to the end of the line.
        {u"Key,\"open, still open", {u"Key", u"open, still open"}},
        {u"a,b,c", {u"a", u"b", u"c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.line), c.fields) << std::string(QVString(QVWString(c.line)).GetStd());
}

TEST(QVLocalizationTable, RecordsNeedATextAndLaterKeysWin)
{
    QVLocalizationTable table;
    EXPECT_TRUE(table.AddLine(Wide(u"Greeting,Hello")));
    EXPECT_FALSE(table.AddLine(Wide(u"Empty,")));
    EXPECT_FALSE(table.AddLine(Wide(u"NoComma")));
    EXPECT_FALSE(table.AddLine(Wide(u"Quoted,\"\"")));
    EXPECT_TRUE(table.AddLine(Wide(u",Text of the empty key")));
    EXPECT_TRUE(table.AddLine(Wide(u"Greeting,Hi there")));
    // Fields after the second are ignored.
    EXPECT_TRUE(table.AddLine(Wide(u"Extra,kept,dropped")));

    EXPECT_EQ(table.Get("Greeting"), Wide(u"Hi there"));
    EXPECT_EQ(table.Get(""), Wide(u"Text of the empty key"));
    EXPECT_EQ(table.Get("Extra"), Wide(u"kept"));
    // Skipped and unknown keys give the key itself.
    EXPECT_EQ(table.Get("Empty"), Wide(u"Empty"));
    EXPECT_EQ(table.Get("Unknown key"), Wide(u"Unknown key"));
    EXPECT_EQ(table.GetCount(), 3);
}

// The file is a byte file: each byte is one character, whatever its value; lines end in CR LF
// or LF, and the last line may have no line end.
TEST(QVLocalizationTable, LoadsAByteFileLineByLine)
{
    QVTempFolder folder;
    const std::string bytes = "MENU_PLAY,Play\r\n"
                              "MENU_QUOTE,\"Say \"\"hi\"\", then go\"\r\n"
                              "MENU_ACCENT,Men\xfc\n"
                              "\r\n"
                              "MENU_EMPTY,\r\n"
                              "MENU_LAST,No line end";
    const std::string path = folder.WriteFile("Localization.csv", bytes).string();
    QVLogCapture log;
    QVReportRecorder reports;
    QVLocalizationTable table;
    table.Load(QVString(path));

    EXPECT_EQ(table.Get("MENU_PLAY"), Wide(u"Play"));
    EXPECT_EQ(table.Get("MENU_QUOTE"), Wide(u"Say \"hi\", then go"));
    EXPECT_EQ(table.Get("MENU_ACCENT"), Wide(u"Men\u00fc"));
    EXPECT_EQ(table.Get("MENU_LAST"), Wide(u"No line end"));
    EXPECT_FALSE(table.Contains("MENU_EMPTY"));
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(reports.GetCount(), 0u);
    EXPECT_EQ(log.Count("Localized strings loaded"), 1);
}

TEST(QVLocalizationTable, AMissingFileIsReportedAndStillLogged)
{
    QVTempFolder folder;
    const QVString path((folder.GetPath() / "Missing.csv").string());
    QVLogCapture log;
    QVReportRecorder reports;
    QVLocalizationTable table;
    table.Load(path);
    EXPECT_TRUE(reports.Contains(("Failed to open localization file: " + path).c_str()));
    EXPECT_EQ(log.Count("Localized strings loaded"), 1);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Get("MENU_PLAY"), Wide(u"MENU_PLAY"));
}
