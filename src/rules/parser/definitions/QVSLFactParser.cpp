/*
 * Compiles a fact by letting its argument list resolve the called rule and the operands, then
 * stores both in the definition as a local fact.
 */
#include "rules/parser/definitions/QVSLFactParser.h"

#include "rules/program/QVSLUserRuleDef.h"

QVSLFactParser::QVSLFactParser() : QVSLSequenceParser("Fact") {}

QVSLFactParser::~QVSLFactParser() = default;

bool QVSLFactParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const
{
    QVSLRule* rule = nullptr;
    QVArray<QVSLStackRef> operands;
    // Fills rule and operands, which are used only after it succeeds.
    if (!GetArguments()->CompileApplication(ioProgram, ioDefinition, ioScope, *this, GetCalledName(), rule, operands))
        return false;
    ioDefinition.AddLocalFact(rule, operands);
    return true;
}
