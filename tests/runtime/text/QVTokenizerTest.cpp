/*
 * Checks splitting narrow and wide strings at any character of a delimiter set. Next must succeed
 * before GetToken is read, and between two calls IsAt can step over a whole delimiter sequence.
 */
#include "runtime/text/QVTokenizer.h"

#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Tokens(const char* inSource, const char* inDelimiters)
{
    const QVString source(inSource);
    QVTokenizer<QVString> tokenizer(source, inDelimiters);
    std::vector<std::string> tokens;
    // The bound of 100 ends the loop even if the tokenizer never reports its end.
    while (tokenizer.Next() && tokens.size() < 100)
        tokens.push_back(tokenizer.GetToken().GetStd());
    EXPECT_FALSE(tokenizer.Next()); // stays at the end
    return tokens;
}
} // namespace

TEST(QVTokenizer, SplitsAtAnyDelimiter)
{
    struct Case
    {
        const char* source;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    // A delimiter closes a token rather than opening a new one after it: "a," gives one token and
    // ",," gives two empty ones. An empty source has no tokens, and an empty delimiter set leaves
    // the source whole.
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a"}},
        {"", ",", {}},
        {",a", ",", {"", "a"}},
        {"Room.Wall.Door", ".", {"Room", "Wall", "Door"}},
        {"x;y,z", ",;", {"x", "y", "z"}},
        {"whole source", "", {"whole source"}},
        {"no delimiter here", ",", {"no delimiter here"}},
        {",,", ",", {"", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.source, c.delimiters), c.tokens) << c.source;
}

TEST(QVTokenizer, IsAtStepsOverADelimiterSequence)
{
    // x""y with the delimiters quote and comma: the doubled quote is one delimiter.
    const QVWString source(u"x\"\"y");
    QVTokenizer<QVWString> tokenizer(source, u"\",");
    ASSERT_TRUE(tokenizer.Next());
    EXPECT_EQ(tokenizer.GetToken(), QVWString(u"x"));
    EXPECT_FALSE(tokenizer.IsAt(u"\"\"\"\"")); // would run past the end
    EXPECT_FALSE(tokenizer.IsAt(u"\","));
    EXPECT_FALSE(tokenizer.IsAt(u""));
    // A match moves past both quotes, so Next yields y; without it the empty token between the
    // quotes would come first. The failed calls above must leave the position alone for this to
    // match.
    EXPECT_TRUE(tokenizer.IsAt(u"\"\""));
    ASSERT_TRUE(tokenizer.Next());
    EXPECT_EQ(tokenizer.GetToken(), QVWString(u"y"));
    EXPECT_FALSE(tokenizer.IsAt(u"\"")); // the last token has no delimiter after it
    EXPECT_FALSE(tokenizer.Next());
}

TEST(QVTokenizer, WideCsvLine)
{
    const QVWString source(u"Key,\"a, b\",End");
    QVTokenizer<QVWString> tokenizer(source, u",\"");
    std::vector<std::u16string> tokens;
    while (tokenizer.Next())
        tokens.push_back(tokenizer.GetToken().GetStd());
    // Quotes are ordinary delimiters here and do not protect the comma inside them. The empty
    // tokens lie between each quote and the comma next to it outside the quoted text.
    const std::vector<std::u16string> expected = {u"Key", u"", u"a", u" b", u"", u"End"};
    EXPECT_EQ(tokens, expected);
}
