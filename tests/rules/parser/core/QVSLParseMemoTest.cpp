#include "rules/QVSLParseTestSupport.h"

#include "rules/parser/definitions/QVSLFileParser.h"
#include "rules/parser/expressions/QVSLExpressionParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Nested(int inDepth, const std::string& inCore)
{
    return std::string(static_cast<size_t>(inDepth), '(') + inCore + std::string(static_cast<size_t>(inDepth), ')');
}

// Texts whose memoised parse must match the plain one exactly, accepted or not.
std::vector<std::string> ComparedTexts()
{
    return {
        "",
        "\n",
        "rule R(a, b)\n b > a\n let R(1, 2)\nend\n",
        "production P(x)\n concept A, B\n produce P(x - 1)\n priority 2\n weight 0.5\n x > 1 -- c\nend\n",
        "const T = {1: 2, x: \"y\"}\nconst A = {1, 2, 3}\nconcept C = true\nproperty Lit\n",
        "rule R(x)\n variable v = " + Nested(3, "x + 1") + " * f(" + Nested(2, "2") + ")\n v > (x - 1) / 2\nend\n",
        "rule R(x)\n variable v = ((x + 1)\nend\n",
        "rule R(x)\n f(g(x), (y), \nend\n",
        "rule Foo(a; b)\nend\n",
        "rule R()\n a + b + c > 1\nend\n",
        "production P()\n priority 1 + 1\nend\n",
        "const S = \"unterminated\n",
        "rule R()\nend",
        // Several blocks before one that fails: the memo lets go of each finished block.
        "const A = 1\nrule R(x)\n x > (1 + x)\nend\nconcept C\nrule S(y)\n y > ((1)\nend\nconst B = 2\n",
    };
}
} // namespace

TEST(QVSLParseSession, MemoisedParseMatchesThePlainParse)
{
    for (const std::string& text : ComparedTexts())
    {
        for (const std::string& variant : {text, QVSLToCRLF(text)})
        {
            SCOPED_TRACE("text '" + variant + "'");
            QVSLTestParse<QVSLFileParser> memo(variant, true);
            QVSLTestParse<QVSLFileParser> plain(variant, false);
            EXPECT_EQ(memo.mAccepted, plain.mAccepted);
            EXPECT_EQ(memo.Consumed(), plain.Consumed());
            EXPECT_EQ(memo.ErrorText(), plain.ErrorText());
            if (memo.mAccepted)
            {
                EXPECT_EQ(memo.PrintText(), plain.PrintText());
            }
        }
    }
}

TEST(QVSLParseSession, MemoSharesNodesAndReleasesItsShares)
{
    // Each parenthesis level tries the same inner text from several alternatives.
    QVSLTestParse<QVSLExpressionParser> memo(Nested(3, "a") + "\n", true);
    ASSERT_TRUE(memo.Succeeded());
    EXPECT_EQ(memo.mSession.GetStoredCount(), 0) << "the memo's shares are dropped when the run ends";
    EXPECT_EQ(memo->GetShareCount(), 1);
    // The multiplicative at the start is wanted by the add, the subtract and the plain
    // alternative of the additive: one node with three shares instead of three parses.
    EXPECT_EQ(memo->GetAdditive()->GetChild<0>()->GetLeft()->GetShareCount(), 3);
    QVSLTestParse<QVSLExpressionParser> plain(Nested(3, "a") + "\n", false);
    EXPECT_EQ(plain->GetAdditive()->GetChild<0>()->GetLeft()->GetShareCount(), 1);
}

TEST(QVSLParseSession, MemoisedWorkGrowsLinearlyWithNesting)
{
    // Each parenthesis level adds the same number of finished nodes.
    std::vector<int32_t> counts;
    for (int depth : {10, 20, 30, 40})
    {
        QVSLParseSession session;
        QVSLFileParser root;
        const std::string text = "rule R(x)\n variable v = " + Nested(depth, "f(x) + 1") + "\nend\n";
        EXPECT_TRUE(session.Run(root, text.c_str()));
        counts.push_back(session.GetLastRunStoredCount());
    }
    EXPECT_GT(counts[1], counts[0]);
    EXPECT_EQ(counts[1] - counts[0], counts[2] - counts[1]);
    EXPECT_EQ(counts[2] - counts[1], counts[3] - counts[2]);
}

TEST(QVSLParseSession, DeepNestingParsesWithTheMemo)
{
    // Without the memo every level multiplies the work; with it 150 levels parse at once.
    QVSLTestParse<QVSLExpressionParser> deep(Nested(150, "a + 1") + "\n");
    ASSERT_TRUE(deep.Succeeded());
    EXPECT_EQ(deep.Consumed(), 305);
    EXPECT_EQ(QVSLExpressionText(deep.Root()), "add(a, 1)");
}

TEST(QVSLParseSession, NestingBeyondTheLimitIsRejected)
{
    const int32_t limit = QVSLParseSession::QV_MAX_EXPRESSION_DEPTH;
    // The variable's value is one expression level, each parenthesis one more.
    const std::string within = "rule R()\n variable v = " + Nested(limit - 1, "a") + "\nend\n";
    QVSLTestParse<QVSLFileParser> accepted(within);
    EXPECT_TRUE(accepted.mAccepted) << accepted.ErrorText();

    const std::string beyond = "rule R()\n variable v = " + Nested(limit, "a") + "\nend\n";
    QVSLTestParse<QVSLFileParser> rejected(beyond);
    EXPECT_FALSE(rejected.mAccepted);
    EXPECT_TRUE(rejected.mSession.IsNestingExceeded());
    EXPECT_EQ(rejected.ErrorText(), "(Line 2, Col " + std::to_string(16 + limit) + ") Expressions nested more than " +
                                        std::to_string(limit) + " levels deep\n");

    // A hostile line of nothing but parentheses ends in the same report, not in a crash.
    QVSLTestParse<QVSLFileParser> hostile("rule R()\n f(" + std::string(100000, '(') + "\nend\n");
    EXPECT_FALSE(hostile.mAccepted);
    EXPECT_TRUE(hostile.mSession.IsNestingExceeded());
}
