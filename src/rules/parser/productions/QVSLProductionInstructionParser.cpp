/*
 * Compiles one instruction of a production body by handing the chosen alternative to the shared
 * instruction code.
 */
#include "rules/parser/productions/QVSLProductionInstructionParser.h"

#include "rules/program/QVSLCompileInstruction.h"

QVSLProductionInstructionParser::QVSLProductionInstructionParser() : QVSLAnyOfParser("Production Instruction") {}

QVSLProductionInstructionParser::~QVSLProductionInstructionParser() = default;

bool QVSLProductionInstructionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition,
                                              QVSLRuleScope& ioScope) const
{
    // The lambda is generic so that each alternative arrives with its own type; a type added to
    // the list in the header must also be accepted by QVSLCompileInstruction.
    return VisitChosen([&](const auto* inChild) {
        return QVSLCompileInstruction(inChild, ioProgram, ioDefinition, ioScope);
    });
}
