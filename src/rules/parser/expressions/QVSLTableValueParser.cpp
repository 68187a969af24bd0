/*
 * Compiles one key and value pair of a table literal; when the key fails, the value is not
 * compiled at all.
 */
#include "rules/parser/expressions/QVSLTableValueParser.h"

QVSLTableValueParser::QVSLTableValueParser() : QVSLSequenceParser("Table Value") {}

QVSLTableValueParser::~QVSLTableValueParser() = default;

bool QVSLTableValueParser::Compile(QVSL& ioProgram, QVSLAtom& outKey, QVSLAtom& outValue) const
{
    return GetKey()->CompileValue(ioProgram, outKey) && GetValue()->CompileValue(ioProgram, outValue);
}
