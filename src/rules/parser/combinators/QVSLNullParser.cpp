/*
 * A parser that accepts at once, leaves the cursor untouched and writes no output.
 */
#include "rules/parser/combinators/QVSLNullParser.h"

QVSLNullParser::QVSLNullParser() : QVSLParserBase("Null") {}

QVSLNullParser::~QVSLNullParser() = default;

bool QVSLNullParser::Parse(QVSLParseCursor&)
{
    return true;
}

void QVSLNullParser::PrintError(std::ostream&) const {}

void QVSLNullParser::Print(std::ostream&) const {}
