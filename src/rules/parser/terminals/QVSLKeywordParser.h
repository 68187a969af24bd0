#pragma once

#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/core/QVSLParserBase.h"

#include <ostream>
#include <string>

// Matches the exact text of one keyword, character by character. Every compared character is
// taken, the differing one included, and kept in the text. There is no test of the character
// after the keyword: "rulex" matches "rule" and leaves the x; the grammar's longest-match
// choice decides between such readings. A keyword cut off by the end of the text is no keyword.
template <const char* Keyword>
class QVSLKeywordParser : public QVSLParserBase
{
public:
    static constexpr bool QV_MEMOISED = false; // a leaf: parsed again rather than kept
    QVSLKeywordParser() = default;

    bool Parse(QVSLParseCursor& ioCursor) override
    {
        mText.clear();
        for (const char* expected = Keyword; *expected != '\0'; ++expected)
        {
            if (ioCursor.IsAtEnd())
                return false;
            const char taken = ioCursor.GetCharacter();
            mText += taken;
            ioCursor.Advance();
            if (taken != *expected)
                return false;
        }
        return true;
    }

    void PrintError(std::ostream& ioStream) const override
    {
        PrintPosition(ioStream) << "Syntax Error, got " << mText << ", expected '" << Keyword << "'." << std::endl;
    }

    void Print(std::ostream& ioStream) const override { ioStream << "{Keyword: '" << Keyword << "'}" << std::endl; }

    static const char* GetKeyword() { return Keyword; }
    // The characters taken: the keyword after a success.
    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};
