/*
 * Compiles one instruction of a rule or process body by handing the chosen alternative to the
 * shared instruction code.
 */
#include "rules/parser/productions/QVSLRuleInstructionParser.h"

#include "rules/program/QVSLCompileInstruction.h"

QVSLRuleInstructionParser::QVSLRuleInstructionParser() : QVSLAnyOfParser("Rule Instruction") {}

QVSLRuleInstructionParser::~QVSLRuleInstructionParser() = default;

bool QVSLRuleInstructionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const
{
    // The generic lambda keeps the alternative's own type, which the shared code needs to tell the
    // instructions apart.
    return VisitChosen([&](const auto* inChild) {
        return QVSLCompileInstruction(inChild, ioProgram, ioDefinition, ioScope);
    });
}
