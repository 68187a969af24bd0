/*
 * Collects digits and minus signs as raw text, leaving their numeric meaning to the code that
 * converts it.
 */
#include "rules/parser/terminals/QVSLNumberStringParser.h"

#include <ostream>

QVSLNumberStringParser::QVSLNumberStringParser() = default;

QVSLNumberStringParser::~QVSLNumberStringParser() = default;

bool QVSLNumberStringParser::Parse(QVSLParseCursor& ioCursor)
{
    mText.clear();
    const int32_t taken = ioCursor.TakeWhile([](char c) { return (c >= '0' && c <= '9') || c == '-'; }, mText);
    // The end is tested after the run is taken: "12" at the very end fails, "12)" succeeds.
    return taken > 0 && !ioCursor.IsAtEnd();
}

void QVSLNumberStringParser::PrintError(std::ostream& ioStream) const
{
    PrintPosition(ioStream) << "Expected an string of numbers" << std::endl;
}

void QVSLNumberStringParser::Print(std::ostream& ioStream) const
{
    ioStream << "{NumberString: '" << mText << "'}" << std::endl;
}
