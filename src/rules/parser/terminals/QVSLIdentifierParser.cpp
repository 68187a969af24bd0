/*
 * Reads a name and interns it before judging it, so that after a failure on a reserved word
 * PrintError can still show which word was taken.
 */
#include "rules/parser/terminals/QVSLIdentifierParser.h"

#include "rules/parser/core/QVSLKeywords.h"

#include <cstring>
#include <ostream>
#include <string>

namespace
{
bool IsLetterOrUnderscore(char inCharacter)
{
    return (inCharacter >= 'a' && inCharacter <= 'z') || (inCharacter >= 'A' && inCharacter <= 'Z') ||
           inCharacter == '_';
}
} // namespace

QVSLIdentifierParser::QVSLIdentifierParser() = default;

QVSLIdentifierParser::~QVSLIdentifierParser() = default;

bool QVSLIdentifierParser::IsReservedWord(const QVString& inText)
{
    for (const char* word : QV_SL_RESERVED_WORDS)
    {
        if (std::strcmp(word, inText.c_str()) == 0)
            return true;
    }
    return false;
}

bool QVSLIdentifierParser::Parse(QVSLParseCursor& ioCursor)
{
    std::string text;
    // Digits count only once text holds a character, which relies on TakeWhile appending each
    // accepted character before it tests the next: "a1" is taken whole, "1a" takes nothing.
    ioCursor.TakeWhile([&text](char c) { return IsLetterOrUnderscore(c) || (!text.empty() && c >= '0' && c <= '9'); },
                       text);
    // Assigned for an empty text too, so a name from an earlier parse does not linger.
    mIdentifier = QVEnum(QVString(text));
    if (text.empty())
        return false;
    return !IsReservedWord(mIdentifier.GetString());
}

void QVSLIdentifierParser::PrintError(std::ostream& ioStream) const
{
    PrintPosition(ioStream) << "Expected an identifier";
    // Parse also fails when nothing was read, and then there is no word to show.
    if (!mIdentifier.IsEmpty() && IsReservedWord(mIdentifier.GetString()))
        ioStream << ", got the reserved keyword " << mIdentifier.GetString().c_str() << " instead.";
    ioStream << std::endl;
}

void QVSLIdentifierParser::Print(std::ostream& ioStream) const
{
    ioStream << "{Identifier: '" << mIdentifier.GetString().c_str() << "'}" << std::endl;
}
