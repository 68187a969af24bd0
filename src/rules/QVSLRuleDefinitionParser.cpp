/*
 * Compiles a parsed rule definition into the program: the head supplies name and parameters, these
 * select the rule, and the body is compiled into it.
 */
#include "rules/QVSLRuleDefinitionParser.h"

#include "rules/QVSL.h"
#include "rules/QVSLDefinitionCode.h"
#include "rules/QVSLUserRule.h"

QVSLRuleDefinitionParser::QVSLRuleDefinitionParser() : QVSLSequenceParser("Rule Definition") {}

QVSLRuleDefinitionParser::~QVSLRuleDefinitionParser() = default;

bool QVSLRuleDefinitionParser::Compile(QVSL& ioProgram) const
{
    const QVEnum name = GetHead()->GetDefinedName();
    const QVArray<QVEnum> parameters = GetHead()->GetParameterList()->GetParameterNames();
    // The parameter count is part of the key: foo(a) and foo(a, b) are two rules, while a later
    // foo(x) reuses the first.
    QVSLUserRule* rule = ioProgram.FindUserRule(name, parameters.GetCount());
    if (!rule)
        rule = ioProgram.AddUserRule(name, parameters.GetCount());
    return QVSLCompileDefinition(*this, ioProgram, *rule, parameters, GetBody(), "While generating body for rule ");
}
