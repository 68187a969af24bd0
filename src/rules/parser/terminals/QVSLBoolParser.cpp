/*
 * Reads a boolean by offering two keyword parsers to the base class and deriving the value from
 * the one it chose.
 */
#include "rules/parser/terminals/QVSLBoolParser.h"

#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"

#include <ostream>

QVSLBoolParser::QVSLBoolParser() : QVSLAnyOfBaseParser(nullptr, 2) {}

QVSLBoolParser::~QVSLBoolParser() = default;

bool QVSLBoolParser::Parse(QVSLParseCursor& ioCursor)
{
    // The order gives mChosen its meaning: 0 is true, 1 is false, so swapping the two would invert
    // the value.
    const bool succeeded = ParseAlternatives(ioCursor, {AcquireNode<QVSLKeywordParser<trueKeyword>>(ioCursor),
                                                        AcquireNode<QVSLKeywordParser<falseKeyword>>(ioCursor)});
    // A failed parse leaves the former value in place.
    if (succeeded)
        mValue = mChosen == 0;
    return succeeded;
}

void QVSLBoolParser::PrintError(std::ostream& ioStream) const
{
    PrintPosition(ioStream) << "Expected a boolean literal" << std::endl;
}

void QVSLBoolParser::Print(std::ostream& ioStream) const
{
    ioStream << "{Bool: '" << (mValue ? 1 : 0) << "'}" << std::endl;
}
