/*
 * Takes the rest of a line as text, for printing or for GetText.
 */
#include "rules/parser/combinators/QVSLAnyCharacterParser.h"

#include <ostream>

QVSLAnyCharacterParser::QVSLAnyCharacterParser() = default;

QVSLAnyCharacterParser::~QVSLAnyCharacterParser() = default;

bool QVSLAnyCharacterParser::Parse(QVSLParseCursor& ioCursor)
{
    mText.clear();
    // Taking no characters is a failure, so an empty rest of line only passes where the grammar
    // wraps this parser as optional.
    return ioCursor.TakeWhile([](char c) { return c != '\r' && c != '\n'; }, mText) > 0;
}

void QVSLAnyCharacterParser::PrintError(std::ostream& ioStream) const
{
    PrintPosition(ioStream) << "Expected at least a character" << std::endl;
}

void QVSLAnyCharacterParser::Print(std::ostream& ioStream) const
{
    ioStream << "{Any Character: '" << mText << "'}" << std::endl;
}
