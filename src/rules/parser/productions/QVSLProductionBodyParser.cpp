/*
 * Compiles the lines of a production body one after another into a single definition.
 */
#include "rules/parser/productions/QVSLProductionBodyParser.h"

QVSLProductionBodyParser::QVSLProductionBodyParser() : QVSLMultiplesOfParser("Production Body") {}

QVSLProductionBodyParser::~QVSLProductionBodyParser() = default;

bool QVSLProductionBodyParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const
{
    // Carries the last line's outcome out of the callback, whose false also ends the walk.
    bool result = true;
    ForEachElement([&](QVSLLineParser<QVSLProductionInstructionParser>* inLine) {
        result = inLine->GetContent()->Compile(ioProgram, ioDefinition, ioScope);
        return result;
    });
    return result;
}
