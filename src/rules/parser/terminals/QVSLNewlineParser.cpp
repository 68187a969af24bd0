/*
 * Takes a run of line-end characters as one newline and fails when there is none, keeping the run
 * for printing.
 */
#include "rules/parser/terminals/QVSLNewlineParser.h"

#include "rules/parser/core/QVSLCharacterCodes.h"

#include <ostream>

QVSLNewlineParser::QVSLNewlineParser() = default;

QVSLNewlineParser::~QVSLNewlineParser() = default;

bool QVSLNewlineParser::Parse(QVSLParseCursor& ioCursor)
{
    mText.clear();
    return ioCursor.TakeWhile([](char c) { return c == '\r' || c == '\n'; }, mText) > 0;
}

void QVSLNewlineParser::PrintError(std::ostream& ioStream) const
{
    PrintPosition(ioStream) << "Expected a newline." << std::endl;
}

void QVSLNewlineParser::Print(std::ostream& ioStream) const
{
    ioStream << "{Newlines: ";
    // Goes through the character code writer, since raw line ends would split the printed node
    // over several lines.
    QVSLWriteCharacterCodes(ioStream, mText);
    ioStream << "}" << std::endl;
}
