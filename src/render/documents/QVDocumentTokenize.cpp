/*
 * Cuts a text into tokens in one pass from left to right. Ordinary characters only lengthen the
 * current run, which starts at runStart; a delimiter, a typographic character or an '&' first
 * flushes that run as a token and then starts a new one behind itself. Entities stay undecoded
 * here, each whole in one token.
 */
#include "render/documents/QVDocumentTokenize.h"

#include <cstddef>
#include <string_view>

namespace
{
bool IsSingleDelimiter(char16_t inCharacter)
{
    switch (inCharacter)
    {
    case u' ':
    case u'\n':
    case u'\t':
    case u'"':
    case u'<':
    case u'>':
    case u'=':
    case u'/':
        return true;
    default:
        return false;
    }
}

// The Unicode form of a typographic character of the single-byte mapping; 0 for others.
char16_t TypographicReplacement(char16_t inCharacter)
{
    switch (inCharacter)
    {
    case 0x0085: return 0x2026;
    case 0x0091: return 0x2018;
    case 0x0092: return 0x2019;
    case 0x0093: return 0x201C;
    case 0x0094: return 0x201D;
    case 0x0095: return 0x2022;
    case 0x0096: return 0x2013;
    case 0x0097: return 0x2014;
    default: return 0;
    }
}

// None of these begins with another, so the order of the search does not change the match.
constexpr std::u16string_view QV_ENTITIES[] = {u"&quot;", u"&amp;", u"&gt;", u"&lt;"};
} // namespace

QVDocumentTokenList QVDocumentTokenize(const QVWString& inText)
{
    QVDocumentTokenList tokens;
    const std::u16string_view text(inText.GetStd());
    int32_t line = 1;
    size_t runStart = 0;
    // Adds the text from runStart up to inEnd, or nothing when two special characters touch:
    // "a==b" gives "a", "=", "=", "b" with no empty token between. A run cannot span lines, as a
    // newline ends it, so the current line is right for all of it.
    auto flushRun = [&](size_t inEnd) {
        if (inEnd > runStart)
            tokens.Add(QVDocumentToken{QVWString(std::u16string(text.substr(runStart, inEnd - runStart))), line});
    };
    size_t i = 0;
    while (i < text.size())
    {
        const char16_t c = text[i];
        if (IsSingleDelimiter(c))
        {
            flushRun(i);
            tokens.Add(QVDocumentToken{QVWString(c), line});
            // Counted after the token is added, so the newline keeps the number of the line it
            // closes.
            if (c == u'\n')
                ++line;
            runStart = ++i;
        }
        else if (const char16_t replacement = TypographicReplacement(c))
        {
            flushRun(i);
            tokens.Add(QVDocumentToken{QVWString(replacement), line});
            runStart = ++i;
        }
        else if (c == u'&')
        {
            flushRun(i);
            // Stays 1 when no entity matches, which steps over the '&' alone: "A&B" gives "A" and
            // "B", while "A&lt;B" gives "A", "&lt;" and "B".
            size_t length = 1;
            for (std::u16string_view entity : QV_ENTITIES)
            {
                if (text.substr(i, entity.size()) == entity)
                {
                    tokens.Add(QVDocumentToken{QVWString(std::u16string(entity)), line});
                    length = entity.size();
                    break;
                }
            }
            i += length;
            runStart = i;
        }
        else
        {
            ++i;
        }
    }
    // A text that ends in ordinary characters still has its last run open here.
    flushRun(text.size());
    return tokens;
}
