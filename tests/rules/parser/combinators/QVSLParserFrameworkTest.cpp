/*
 * Pins down the rules of the parser combinators on tiny grammars built from keywords such as ab
 * and abx. The cursor tests fix how lines and columns are counted, and the printed positions in
 * the error tests rest on that. The parameterised tests then run a grammar over a short text, with
 * and without the memo, and look at which children ran, where they stopped and what the parent
 * kept. The last tests cover nodes outside a failed parse: one never run and one that reports an
 * error after success.
 */
#include "rules/QVSLParseTestSupport.h"

#include "rules/parser/combinators/QVSLAnyOfParser.h"
#include "rules/parser/combinators/QVSLMultiplesOfParser.h"
#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/definitions/QVSLFileParser.h"
#include "rules/parser/productions/QVSLRuleBodyParser.h"
#include "rules/parser/terminals/QVSLCommaSeparatorParser.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "runtime/text/QVString.h"

#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr char kAb[] = "ab";
constexpr char kAbAgain[] = "ab";
constexpr char kAbcdz[] = "abcdz";
constexpr char kAx[] = "ax";
constexpr char kAbx[] = "abx";
constexpr char kAbz[] = "abz";
constexpr char kA[] = "a";
constexpr char kB[] = "b";
constexpr char kD[] = "d";
constexpr char kE[] = "e";
constexpr char kX[] = "x";
constexpr char kY[] = "y";

template <const char* K>
using Kw = QVSLKeywordParser<K>;

// Both keywords spell ab, but the two arrays have different addresses, so they are distinct parser
// types.
struct TieChoice : QVSLAnyOfParser<Kw<kAb>, Kw<kAbAgain>>
{};
struct LongFailureThenShortSuccess : QVSLAnyOfParser<Kw<kAbcdz>, Kw<kAb>>
{};
struct AllFail : QVSLAnyOfParser<Kw<kAx>, Kw<kAbx>, Kw<kAbz>>
{};
struct FiveInSequence : QVSLSequenceParser<Kw<kA>, Kw<kB>, Kw<kX>, Kw<kD>, Kw<kE>>
{};
struct OptionalLong : QVSLOptionalParser<Kw<kAbcdz>>
{};
struct IdentifierList : QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLIdentifierParser>
{};

// The string given to the base is the name shown in the error trace; a sequence without one adds
// no line of its own.
struct ExpectX : QVSLSequenceParser<Kw<kA>, Kw<kX>>
{
    ExpectX() : QVSLSequenceParser("Expect X") {}
};
struct ExpectY : QVSLSequenceParser<Kw<kA>, Kw<kY>>
{
    ExpectY() : QVSLSequenceParser("Expect Y") {}
};
struct EquallyFar : QVSLAnyOfParser<ExpectX, ExpectY>
{
    EquallyFar() : QVSLAnyOfParser("Equally Far") {}
};
} // namespace

TEST(QVSLParseCursor, LineFeedIsColumnZeroOfTheNextLine)
{
    const char* text = "ab\ncd";
    QVSLParseCursor cursor = QVSLParseCursor::AtStart(text);
    cursor.Advance();
    cursor.Advance();
    EXPECT_EQ(cursor.GetCharacter(), '\n');
    EXPECT_EQ(cursor.mLine, 1);
    EXPECT_EQ(cursor.mColumn, 0);
    cursor.Advance();
    EXPECT_EQ(cursor.GetCharacter(), 'c');
    EXPECT_EQ(cursor.mLine, 1);
    EXPECT_EQ(cursor.mColumn, 1);
    EXPECT_EQ(cursor.mOffset, 3);

    // A report at 'c' prints line 2, column 2: the keyword x consumes 'c' and stops after it.
    QVSLTestParse<QVSLSequenceParser<Kw<kAb>, QVSLNewlineParser, Kw<kX>>> parse(text);
    EXPECT_FALSE(parse.Succeeded());
    EXPECT_EQ(parse.ErrorText(), "(Line 2, Col 3) Syntax Error, got c, expected 'x'.\n");
}

TEST(QVSLParseCursor, FirstLineFeedAndCarriageReturns)
{
    // The initial position is not examined: a leading line feed does not count.
    QVSLParseCursor cursor = QVSLParseCursor::AtStart("\nab");
    cursor.Advance();
    EXPECT_EQ(cursor.mLine, 0);
    EXPECT_EQ(cursor.mColumn, 1);

    // A carriage return is a column of the line it ends.
    cursor = QVSLParseCursor::AtStart("a\r\nb");
    cursor.Advance();
    EXPECT_EQ(cursor.mColumn, 1);
    cursor.Advance();
    EXPECT_EQ(cursor.mLine, 1);
    EXPECT_EQ(cursor.mColumn, 0);
    cursor.Advance();
    EXPECT_EQ(cursor.mColumn, 1);
}

// The framework's rules hold the same whether the session memoises or not.
class QVSLFramework : public testing::TestWithParam<bool>
{};

TEST_P(QVSLFramework, AnyOfChoosesLongestSuccessEarlierOnTies)
{
    QVSLTestParse<TieChoice> tie("abz", GetParam());
    EXPECT_TRUE(tie.Succeeded());
    EXPECT_EQ(tie->GetChosen(), 0);
    EXPECT_EQ(tie->GetChildCount(), 2);

    // Any success beats a longer failure.
    QVSLTestParse<LongFailureThenShortSuccess> mixed("abcdef", GetParam());
    EXPECT_TRUE(mixed.Succeeded());
    EXPECT_EQ(mixed->GetChosen(), 1);
    EXPECT_EQ(mixed.Consumed(), 2);
    // The failed keyword matched abcd and then consumed the e it rejected, so it ends at 5 but
    // still loses to the success of length 2.
    EXPECT_EQ(mixed->GetChild<0>()->GetEnd().mOffset, 5);
}

TEST_P(QVSLFramework, AnyOfAllFailingKeepsTheFurthestFailure)
{
    // ax stops after 2 characters, abx and abz after 3, so index 1 wins as the first of the
    // furthest.
    QVSLTestParse<AllFail> parse("abcd", GetParam());
    EXPECT_FALSE(parse.Succeeded());
    EXPECT_EQ(parse->GetChosen(), 1) << "the earlier of the two failures that consumed three";
    EXPECT_EQ(parse.Consumed(), 3);
    EXPECT_EQ(parse->GetChildCount(), 3);
}

TEST_P(QVSLFramework, ErrorTraceFollowsTheLastOfEquallyFarFailures)
{
    QVSLTestParse<EquallyFar> parse("ab", GetParam());
    EXPECT_FALSE(parse.Succeeded());
    // Both alternatives fail after the same two characters. The trace takes the later one, unlike
    // the chosen index, which goes to the earlier on a tie.
    EXPECT_EQ(parse.ErrorText(), "(Line 1, Col 3) Syntax Error, got b, expected 'y'.\n"
                                 "(Line 1, Col 1) While attempting to parse Expect Y\n"
                                 "(Line 1, Col 1) While attempting to parse Equally Far\n");
}

TEST_P(QVSLFramework, OptionalGivesBackWhatItsChildConsumed)
{
    QVSLTestParse<OptionalLong> parse("abcd", GetParam());
    EXPECT_TRUE(parse.Succeeded());
    EXPECT_EQ(parse.Consumed(), 0);
    EXPECT_FALSE(parse->IsPresent());
    // abcdz runs out of text after d, and the end is not consumed, so the child stops at 4; the
    // optional itself still ends where it began.
    EXPECT_EQ(parse->GetChild()->GetEnd().mOffset, 4);
    EXPECT_EQ(parse.PrintText(), "");
}

TEST_P(QVSLFramework, SequenceStopsAtTheFailingChild)
{
    QVSLTestParse<FiveInSequence> parse("abcde", GetParam());
    EXPECT_FALSE(parse.Succeeded());
    // x is the third child and fails on c; the keywords d and e are not counted.
    EXPECT_EQ(parse->GetChildCount(), 3);
    EXPECT_EQ(parse.Consumed(), 3) << "the cursor stays where the third child stopped";
}

TEST_P(QVSLFramework, MultiplesOfTakesASeparatorOnlyWithAnElement)
{
    QVSLTestParse<IdentifierList> parse("a, b,", GetParam());
    EXPECT_TRUE(parse.Succeeded());
    EXPECT_EQ(parse.Consumed(), 4) << "the final comma is given back";
    ASSERT_EQ(parse->GetChildCount(), 3);
    // The separator was read, so a third element was tried at the end of the text and failed. It
    // stays as a child, but the walk over elements below skips it.
    EXPECT_TRUE(parse->GetChildAt(2)->WasRun());
    EXPECT_FALSE(parse->GetChildAt(2)->HasSucceeded());
    std::vector<std::string> names;
    parse->ForEachElement([&names](QVSLIdentifierParser* inName) {
        names.push_back(inName->GetIdentifier().GetString().GetStd());
        return true;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

TEST_P(QVSLFramework, MultiplesOfAtTheEndKeepsAnUnrunElement)
{
    QVSLTestParse<IdentifierList> parse("a, b", GetParam());
    EXPECT_TRUE(parse.mAccepted);
    ASSERT_EQ(parse->GetChildCount(), 3);
    // With no second comma the third element is created but not run, so its start is still null.
    // Code that goes through the children must expect this; GetElementCount leaves it out.
    EXPECT_FALSE(parse->GetChildAt(2)->WasRun());
    EXPECT_TRUE(parse->GetChildAt(2)->GetStart().IsNull());
    EXPECT_EQ(parse->GetElementCount(), 2);
    EXPECT_EQ(parse.PrintText(), "{Multiples Of}\n"
                                 "    {Identifier: 'a'}\n"
                                 "    {Identifier: 'b'}\n");

    QVSLTestParse<IdentifierList> failed("1a", GetParam());
    EXPECT_FALSE(failed.Succeeded());
    EXPECT_EQ(failed->GetChildCount(), 1);
}

TEST_P(QVSLFramework, PrintIndentsEachLevel)
{
    QVSLTestParse<QVSLFileParser> parse("property Lit\n", GetParam());
    ASSERT_TRUE(parse.mAccepted);
    // Whitespace and line breaks print as hexadecimal character codes: 20 for the space, a for the
    // line feed.
    EXPECT_EQ(parse.PrintText(), "{Optional}\n"
                                 "    {Multiples Of}\n"
                                 "        {Any Of}\n"
                                 "            {Line}\n"
                                 "                {Sequence}\n"
                                 "                    {Keyword: 'property'}\n"
                                 "                    {Whitespace: 20 }\n"
                                 "                    {Identifier: 'Lit'}\n"
                                 "                {Newlines: a }\n");
}

INSTANTIATE_TEST_SUITE_P(MemoAndPlain, QVSLFramework, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& inInfo) { return inInfo.param ? "Memo" : "Plain"; });

TEST(QVSLParserBase, NeverRunCompoundReportsError)
{
    QVSLRuleBodyParser body;
    std::ostringstream stream;
    body.PrintError(stream);
    EXPECT_EQ(stream.str(), "Error\n(Line 1, Col 1) While attempting to parse Rule Body\n");
    EXPECT_TRUE(body.GetFurthestCursor().IsNull());
}

TEST(QVSLParserBase, ReportErrorNamesTheNodeStart)
{
    QVSLTestParse<QVSLSequenceParser<QVSLNewlineParser, QVSLIdentifierParser>> parse("\n\nname");
    ASSERT_TRUE(parse.Succeeded());
    QVReportRecorder recorder;
    parse->GetChild<1>()->ReportError("Parameter name is Unknown");
    ASSERT_EQ(recorder.GetCount(), 1u);
    EXPECT_EQ(recorder.GetReports()[0].siteKey, "QVSLParserBase_59");
    EXPECT_EQ(recorder.GetReports()[0].text, "(Line 2, Col 2): Parameter name is Unknown");
}
