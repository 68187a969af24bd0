/*
 * Gives the separator its name in printed output; the matching is inherited from the sequence.
 */
#include "rules/parser/terminals/QVSLCommaSeparatorParser.h"

QVSLCommaSeparatorParser::QVSLCommaSeparatorParser() = default;

QVSLCommaSeparatorParser::~QVSLCommaSeparatorParser() = default;

void QVSLCommaSeparatorParser::Print(std::ostream& ioStream) const
{
    PrintAs(ioStream, "Comma Separator");
}
