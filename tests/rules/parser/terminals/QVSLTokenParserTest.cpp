/*
 * Checks the smallest parsers one by one: keywords, names, numbers, strings, blanks, line ends and
 * comments. Most tests pass a table to a shared helper that compares success, characters consumed
 * and the kept text or value, then check error messages and printed form through two smaller
 * helpers. Unlike a line-based check, the text is parsed exactly as written, so cases can show
 * what happens when it ends in the middle of a token. Consumption is compared for failures as
 * well, because it shows how far a token got before giving up.
 */
#include "rules/QVSLParseTestSupport.h"

#include "rules/parser/combinators/QVSLAnyCharacterParser.h"
#include "rules/parser/combinators/QVSLNullParser.h"
#include "rules/parser/terminals/QVSLBoolParser.h"
#include "rules/parser/terminals/QVSLCommaSeparatorParser.h"
#include "rules/parser/terminals/QVSLCommentLineParser.h"
#include "rules/parser/terminals/QVSLFloatParser.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "rules/parser/terminals/QVSLIntParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLNewlineParser.h"
#include "rules/parser/terminals/QVSLNumberStringParser.h"
#include "rules/parser/terminals/QVSLStringParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct LeafCase
{
    std::string text;
    bool succeeds;
    // Counted in bytes and compared on failure too: "rulx" fails against "rule" but has consumed
    // 4.
    int32_t consumed;
    // What the parser kept (its text or value, as the case's reader writes it); empty: unchecked.
    std::string kept;
};

// Callers have to name T, because a lambda does not let the compiler deduce it through
// std::function.
template <typename T>
void CheckLeafCases(const std::vector<LeafCase>& inCases, const std::function<std::string(const T&)>& inKept)
{
    for (const LeafCase& leafCase : inCases)
    {
        SCOPED_TRACE("input '" + leafCase.text + "'");
        QVSLTestParse<T> parse(leafCase.text);
        EXPECT_EQ(parse.Succeeded(), leafCase.succeeds);
        EXPECT_EQ(parse.Consumed(), leafCase.consumed);
        // The root is read even after a failed parse, which lets a case check what a rejected
        // token had collected. With an empty expectation, as for the empty string literal, only
        // success and length are compared.
        if (!leafCase.kept.empty())
        {
            EXPECT_EQ(inKept(parse.Root()), leafCase.kept);
        }
    }
}

// Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
// function that returns a string.
template <typename T>
std::string ErrorOf(const std::string& inText)
{
    QVSLTestParse<T> parse(inText);
    EXPECT_FALSE(parse.Succeeded());
    return parse.ErrorText();
}

template <typename T>
std::string PrintOf(const std::string& inText)
{
    QVSLTestParse<T> parse(inText);
    EXPECT_TRUE(parse.Succeeded());
    return parse.PrintText();
}

// Default stream formatting drops trailing zeros, so 3.25 gives "3.25" where std::to_string would
// give "3.250000".
std::string FloatString(float inValue)
{
    std::ostringstream stream;
    stream << inValue;
    return stream.str();
}
} // namespace

// A keyword has no word boundary: "rules" matches "rule" and leaves the "s". On a mismatch the
// differing character is consumed as well, so "Rule" fails after 1 character and "rulx" after 4,
// and the error can quote it.
TEST(QVSLKeywordParser, MatchesPrefixesAndTakesTheDifferingCharacter)
{
    const auto text = [](const auto& inParser) { return inParser.GetText(); };
    CheckLeafCases<QVSLKeywordParser<ruleKeyword>>({{"rules", true, 4, "rule"},
                                                    {"rulx", false, 4, "rulx"},
                                                    {"Rule", false, 1, "R"},
                                                    {"ru", false, 2, "ru"},
                                                    {"", false, 0, ""}},
                                                   text);
    // The shorter operator accepts the start of the longer one, so whoever offers both has to deal
    // with "<=" before settling for "<".
    CheckLeafCases<QVSLKeywordParser<lessKeyword>>({{"<=", true, 1, "<"}}, text);

    EXPECT_EQ(ErrorOf<QVSLKeywordParser<productionCallKeyword>>("produ"),
              "(Line 1, Col 6) Syntax Error, got produ, expected 'produce'.\n")
        << "a keyword cut off by the end of the text is no keyword";
    // The first six letters agree and the "t" does not; it is still taken, so the message quotes
    // "product" and points to column 8, one past the seven characters read.
    EXPECT_EQ(ErrorOf<QVSLKeywordParser<productionCallKeyword>>("production"),
              "(Line 1, Col 8) Syntax Error, got product, expected 'produce'.\n");
    EXPECT_EQ(PrintOf<QVSLKeywordParser<endKeyword>>("end"), "{Keyword: 'end'}\n");
}

// The whole word is read before it is compared with the reserved ones, so "ends" and "let_" are
// valid names and "end" fails only after 3 characters. The comparison is case-sensitive, which
// lets "End" through. Bytes outside ASCII end a name and cannot start one.
TEST(QVSLIdentifierParser, NamesAndReservedWords)
{
    const auto name = [](const QVSLIdentifierParser& inParser) {
        return inParser.GetIdentifier().GetString().GetStd();
    };
    CheckLeafCases<QVSLIdentifierParser>({{"End", true, 3, "End"},
                                          {"ends", true, 4, "ends"},
                                          {"let_", true, 4, "let_"},
                                          {"_1", true, 2, "_1"},
                                          {"rule_1", true, 6, "rule_1"},
                                          {"x9(", true, 2, "x9"},
                                          {"a-b", true, 1, "a"},
                                          {"ab\xC3\xA9", true, 2, "ab"},
                                          {"end", false, 3, "end"},
                                          {"let", false, 3, "let"},
                                          {"true", false, 4, "true"},
                                          {"priority", false, 8, "priority"},
                                          {"1a", false, 0, ""},
                                          {"\xC3\xA9", false, 0, ""}},
                                         name);
    // Column 4 follows from the three letters already read; a text that starts with a digit is
    // refused at column 1 with nothing taken.
    EXPECT_EQ(ErrorOf<QVSLIdentifierParser>("end"),
              "(Line 1, Col 4) Expected an identifier, got the reserved keyword end instead.\n");
    EXPECT_EQ(ErrorOf<QVSLIdentifierParser>("9x"), "(Line 1, Col 1) Expected an identifier\n");
    EXPECT_EQ(PrintOf<QVSLIdentifierParser>("Room"), "{Identifier: 'Room'}\n");
}

TEST(QVSLRunParsers, WhiteSpaceNewlineAnyCharacterAndNumberString)
{
    const auto text = [](const auto& inParser) { return inParser.GetText(); };
    CheckLeafCases<QVSLWhiteSpaceParser>({{"  \t x", true, 4, "  \t "}, {"\n", false, 0, ""}, {"", false, 0, ""}},
                                         text);
    // Carriage returns and line feeds form one run, but a blank ends it, so "\n  \n" gives up only
    // its first character.
    CheckLeafCases<QVSLNewlineParser>(
        {{"\r\n\r\n\nx", true, 5, "\r\n\r\n\n"}, {"\n  \n", true, 1, "\n"}, {" \n", false, 0, ""}}, text);
    // The run stops before a carriage return as well as a line feed, and bytes above ASCII are
    // accepted one at a time without any decoding.
    CheckLeafCases<QVSLAnyCharacterParser>(
        {{" note\r\n", true, 5, " note"}, {"\xE4\xF6\n", true, 2, "\xE4\xF6"}, {"\n", false, 0, ""}}, text);
    // Dashes are accepted anywhere in the run, even without digits. Reaching the end of the text
    // is a failure although the digits were consumed, so "12" fails after 2 while "12\n" succeeds.
    CheckLeafCases<QVSLNumberStringParser>({{"12\n", true, 2, "12"},
                                            {"1-2-3 ", true, 5, "1-2-3"},
                                            {"--x", true, 2, "--"},
                                            {"12", false, 2, "12"},
                                            {"x", false, 0, ""}},
                                           text);

    EXPECT_EQ(ErrorOf<QVSLWhiteSpaceParser>("x"), "(Line 1, Col 1) Expected a whitespace.\n");
    EXPECT_EQ(ErrorOf<QVSLNewlineParser>("x"), "(Line 1, Col 1) Expected a newline.\n");
    EXPECT_EQ(ErrorOf<QVSLAnyCharacterParser>("\n"), "(Line 1, Col 1) Expected at least a character\n");
    EXPECT_EQ(ErrorOf<QVSLNumberStringParser>("12"), "(Line 1, Col 3) Expected an string of numbers\n")
        << "a number needs a character after it";

    // Character codes in hexadecimal; later numbers on the stream stay decimal.
    QVSLTestParse<QVSLWhiteSpaceParser> blanks(" \t");
    // One stream takes both the print and the number 12, so a hexadecimal flag left set would show
    // up as "c" instead of "12".
    std::ostringstream stream;
    blanks->Print(stream);
    stream << 12;
    EXPECT_EQ(stream.str(), "{Whitespace: 20 9 }\n12");
    EXPECT_EQ(PrintOf<QVSLNewlineParser>("\r\nx"), "{Newlines: d a }\n");
    EXPECT_EQ(PrintOf<QVSLAnyCharacterParser>("a b"), "{Any Character: 'a b'}\n");
}

// The token consumes its full run of digits and dashes, but the value stops at the first dash
// after the leading number: "1-2-3" consumes 5 and yields 1. Values beyond 32 bits are clamped to
// the nearest limit, and the two limits themselves are read exactly.
TEST(QVSLIntParser, LeadingValueSaturates)
{
    const auto value = [](const QVSLIntParser& inParser) { return std::to_string(inParser.GetValue()); };
    CheckLeafCases<QVSLIntParser>({{"007\n", true, 3, "7"},
                                   {"-0\n", true, 2, "0"},
                                   {"-12 ", true, 3, "-12"},
                                   {"5-3\n", true, 3, "5"},
                                   {"1-2-3\n", true, 5, "1"},
                                   {"-\n", true, 1, "0"},
                                   {"99999999999\n", true, 11, "2147483647"},
                                   {"-99999999999\n", true, 12, "-2147483648"},
                                   {"2147483647\n", true, 10, "2147483647"},
                                   {"-2147483648\n", true, 11, "-2147483648"},
                                   {"12", false, 2, ""},
                                   {"x", false, 0, ""}},
                                  value);
    EXPECT_EQ(ErrorOf<QVSLIntParser>("12"), "(Line 1, Col 3) Expected an integer literal\n");
    EXPECT_EQ(PrintOf<QVSLIntParser>("-42\n"), "{Int: '-42'}\n");
}

// A digit or dash must come before the point and another after it, so "-.5" works while ".5" and
// "5." fail. In "3 .5" the blank is consumed in place of the expected point, which makes 2
// characters. As with integers, a dash inside is consumed but ends the value: "1-2.5" takes 5 and
// yields 1. An exponent is left unread.
TEST(QVSLFloatParser, FractionsWithoutExponent)
{
    const auto value = [](const QVSLFloatParser& inParser) { return FloatString(inParser.GetValue()); };
    // The expected 0.1 goes through the same formatting as the parsed value, so the case does not
    // depend on how the float prints.
    CheckLeafCases<QVSLFloatParser>({{"3.25\n", true, 4, "3.25"},
                                     {"-3.5\n", true, 4, "-3.5"},
                                     {"-.5\n", true, 3, "-0.5"},
                                     {"1.-5\n", true, 4, "1"},
                                     {"1-2.5\n", true, 5, "1"},
                                     {"0.1\n", true, 3, FloatString(0.1f)},
                                     {"3 .5\n", false, 2, ""},
                                     {"3. 5\n", false, 2, ""},
                                     {".5\n", false, 0, ""},
                                     {"5.\n", false, 2, ""},
                                     {"5\n", false, 2, ""},
                                     {"1.5e3\n", true, 3, "1.5"}},
                                    value);
    // Conversion is also called directly for extremes. Without digits the result is 0; 1 followed
    // by 60 zeros exceeds the float range and becomes infinity with its sign; a 1 in the 61st
    // decimal place is too small and becomes 0.
    EXPECT_EQ(QVSLFloatParser::ConvertLeading("-.-"), 0.0f);
    EXPECT_EQ(QVSLFloatParser::ConvertLeading("1" + std::string(60, '0') + ".0"),
              std::numeric_limits<float>::infinity());
    EXPECT_EQ(QVSLFloatParser::ConvertLeading("-1" + std::string(60, '0') + ".0"),
              -std::numeric_limits<float>::infinity());
    EXPECT_EQ(QVSLFloatParser::ConvertLeading("0." + std::string(60, '0') + "1"), 0.0f);
    EXPECT_EQ(ErrorOf<QVSLFloatParser>("5 x"), "(Line 1, Col 3) Expected a float literal\n");
    EXPECT_EQ(PrintOf<QVSLFloatParser>("0.5\n"), "{Float: '0.5'}\n");
}

// An escaped quote does not close the string, and its backslash stays in the kept text; the parser
// does not unescape. A backslash before "n" is likewise kept as two characters, while a real line
// feed may stand inside the quotes. If the only later quote is escaped, the text runs out and the
// parse fails.
TEST(QVSLStringParser, QuotesAndTheOneEscape)
{
    const auto text = [](const QVSLStringParser& inParser) { return inParser.GetText(); };
    CheckLeafCases<QVSLStringParser>({{"\"a\\\"b\"", true, 6, "a\\\"b"},
                                      {"\"a\\nb\"", true, 6, "a\\nb"},
                                      {"\"two\nlines\"", true, 11, "two\nlines"},
                                      {"\"\xE4\"", true, 3, "\xE4"},
                                      {"\"\"x", true, 2, ""},
                                      {"\"a\\\"", false, 4, ""},
                                      {"\"ab", false, 3, ""},
                                      {"x", false, 0, ""}},
                                     text);
    EXPECT_EQ(ErrorOf<QVSLStringParser>("\"ab"), "(Line 1, Col 4) Expected a string literal\n");
    EXPECT_EQ(PrintOf<QVSLStringParser>("\"Room A\""), "{String: 'Room A'}\n");
}

// Like keywords, the literals match as prefixes, so "trueish" gives true and leaves "ish". A
// failure consumes nothing, though: "fals" ends at 0, where a single keyword would have kept the
// letters it read.
TEST(QVSLBoolParser, TrueFalseAndPrefixes)
{
    const auto value = [](const QVSLBoolParser& inParser) { return std::string(inParser.GetValue() ? "1" : "0"); };
    CheckLeafCases<QVSLBoolParser>({{"true", true, 4, "1"},
                                    {"false", true, 5, "0"},
                                    {"trueish", true, 4, "1"},
                                    {"True", false, 0, ""},
                                    {"fals", false, 0, ""}},
                                   value);
    QVSLTestParse<QVSLBoolParser> failed("True");
    // No alternative matched, so the chosen index is -1 instead of the position of a literal.
    EXPECT_EQ(failed->GetChosen(), -1);
    EXPECT_EQ(failed.ErrorText(), "(Line 1, Col 1) Expected a boolean literal\n");
    EXPECT_EQ(PrintOf<QVSLBoolParser>("false"), "{Bool: '0'}\n");
}

TEST(QVSLCommentAndSeparators, ShapesAndPrints)
{
    QVSLTestParse<QVSLCommentLineParser> comment("-- note\n");
    ASSERT_TRUE(comment.Succeeded());
    // The line feed is not part of the comment, so 7 of the 8 characters are consumed.
    EXPECT_EQ(comment.Consumed(), 7);
    EXPECT_EQ(comment->GetChild<1>()->GetChild()->GetText(), " note");
    EXPECT_EQ(comment.PrintText(), "{Sequence}\n"
                                   "    {Keyword: '--'}\n"
                                   "    {Optional}\n"
                                   "        {Any Character: ' note'}\n");
    // The text after the dashes is optional; when it is missing the child is marked as not
    // present, so test that before going deeper into it.
    QVSLTestParse<QVSLCommentLineParser> bare("--\n");
    EXPECT_TRUE(bare.Succeeded());
    EXPECT_FALSE(bare->GetChild<1>()->IsPresent());

    for (const char* separator : {",", " , ", "\t,\t"})
    {
        QVSLTestParse<QVSLCommaSeparatorParser> parse(separator);
        EXPECT_TRUE(parse.mAccepted) << "'" << separator << "'";
    }
    // Blanks and tabs may surround a comma, but line feeds may not: one in front makes the parse
    // fail, and one behind is left unread, so only the comma is consumed.
    QVSLTestParse<QVSLCommaSeparatorParser> lineBefore("\n,");
    EXPECT_FALSE(lineBefore.Succeeded());
    QVSLTestParse<QVSLCommaSeparatorParser> lineAfter(",\n");
    EXPECT_EQ(lineAfter.Consumed(), 1);
    EXPECT_EQ(lineAfter.PrintText(), "{Comma Separator}\n    {Keyword: ','}\n");

    // Succeeds on text it does not look at, consumes nothing, and writes nothing either as a print
    // or as an error.
    QVSLTestParse<QVSLNullParser> null("x");
    EXPECT_TRUE(null.Succeeded());
    EXPECT_EQ(null.Consumed(), 0);
    EXPECT_EQ(null.PrintText(), "");
    std::ostringstream stream;
    null->PrintError(stream);
    EXPECT_EQ(stream.str(), "");
}
