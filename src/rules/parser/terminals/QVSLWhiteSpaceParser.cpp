/*
 * Takes a run of blanks and tabs and fails when there is none, so a grammar that allows their
 * absence has to wrap this parser as optional.
 */
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

#include "rules/parser/core/QVSLCharacterCodes.h"

#include <ostream>

QVSLWhiteSpaceParser::QVSLWhiteSpaceParser() = default;

QVSLWhiteSpaceParser::~QVSLWhiteSpaceParser() = default;

bool QVSLWhiteSpaceParser::Parse(QVSLParseCursor& ioCursor)
{
    mText.clear();
    return ioCursor.TakeWhile([](char c) { return c == ' ' || c == '\t'; }, mText) > 0;
}

void QVSLWhiteSpaceParser::PrintError(std::ostream& ioStream) const
{
    PrintPosition(ioStream) << "Expected a whitespace." << std::endl;
}

void QVSLWhiteSpaceParser::Print(std::ostream& ioStream) const
{
    ioStream << "{Whitespace: ";
    // Written through the character code writer, as blanks and tabs look alike when printed raw.
    QVSLWriteCharacterCodes(ioStream, mText);
    ioStream << "}" << std::endl;
}
