/*
 * Compiles the instruction lines of a rule or process body in text order into one definition.
 */
#include "rules/parser/productions/QVSLRuleBodyParser.h"

QVSLRuleBodyParser::QVSLRuleBodyParser() : QVSLMultiplesOfParser("Rule Body") {}

QVSLRuleBodyParser::~QVSLRuleBodyParser() = default;

bool QVSLRuleBodyParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const
{
    // Keeps the failure for the caller after the callback's false has ended the walk.
    bool result = true;
    ForEachElement([&](QVSLLineParser<QVSLRuleInstructionParser>* inLine) {
        result = inLine->GetContent()->Compile(ioProgram, ioDefinition, ioScope);
        return result;
    });
    return result;
}
