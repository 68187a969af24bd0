/*
 * Reads a quoted text character by character, remembering the previous one to decide whether a
 * quote closes the string.
 */
#include "rules/parser/terminals/QVSLStringParser.h"

#include <ostream>

QVSLStringParser::QVSLStringParser() = default;

QVSLStringParser::~QVSLStringParser() = default;

bool QVSLStringParser::Parse(QVSLParseCursor& ioCursor)
{
    mText.clear();
    if (ioCursor.IsAtEnd() || ioCursor.GetCharacter() != '"')
        return false;
    // The opening quote is not stored, and previous starts as NUL, so "" closes at once with an
    // empty text.
    ioCursor.Advance();
    char previous = '\0';
    for (;;)
    {
        // An unclosed string fails here, with what was read so far left in mText.
        if (ioCursor.IsAtEnd())
            return false;
        const char character = ioCursor.GetCharacter();
        if (character == '"' && previous != '\\')
        {
            ioCursor.Advance();
            return true;
        }
        mText += character;
        previous = character;
        ioCursor.Advance();
    }
}

void QVSLStringParser::PrintError(std::ostream& ioStream) const
{
    PrintPosition(ioStream) << "Expected a string literal" << std::endl;
}

void QVSLStringParser::Print(std::ostream& ioStream) const
{
    ioStream << "{String: '" << mText << "'}" << std::endl;
}
