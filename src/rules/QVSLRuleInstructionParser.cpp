/*
 * Hands one parsed rule or process instruction to the alternative that matched, as numbered by
 * mChosen; the cases follow the template argument order of the class.
 */
#include "rules/QVSLRuleInstructionParser.h"

QVSLRuleInstructionParser::QVSLRuleInstructionParser() : QVSLAnyOfParser("Rule Instruction") {}

QVSLRuleInstructionParser::~QVSLRuleInstructionParser() = default;

bool QVSLRuleInstructionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const
{
    switch (mChosen)
    {
    case 0:
        return GetChild<0>()->CompileLocal(ioProgram, ioDefinition, ioScope);
    case 1:
        return GetChild<1>()->Compile(ioProgram, ioDefinition, ioScope);
    case 2:
        return GetChild<2>()->Compile(ioProgram, ioDefinition, ioScope);
    case 3:
        return GetChild<3>()->Compile(ioProgram, ioDefinition, ioScope);
    case 4:
        return GetChild<4>()->Compile(ioProgram, ioDefinition, ioScope);
    // A line without an instruction adds nothing to the definition and must not fail the body.
    case 5:
    case 6:
        return true;
    default:
        return false;
    }
}
