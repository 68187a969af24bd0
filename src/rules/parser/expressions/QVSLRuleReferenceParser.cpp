/*
 * Compiles a rule call into one statement: the argument list finds the rule and builds its
 * operands, and this node supplies the called name and source span.
 */
#include "rules/parser/expressions/QVSLRuleReferenceParser.h"

#include "rules/program/QVSLUserRuleDef.h"

QVSLRuleReferenceParser::QVSLRuleReferenceParser() : QVSLSequenceParser("Rule Reference") {}

QVSLRuleReferenceParser::~QVSLRuleReferenceParser() = default;

bool QVSLRuleReferenceParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const
{
    QVSLRule* rule = nullptr;
    QVArray<QVSLStackRef> operands;
    // rule and operands are used only after this succeeds.
    if (!GetArguments()->CompileApplication(ioProgram, ioDefinition, ioScope, *this, GetCalledName(), rule, operands))
        return false;
    ioDefinition.AddRuleReference(rule, operands, GetSourceSpan());
    return true;
}
