/*
 * Compiles a rule block into the program: the head supplies the name and parameters, and the body
 * is compiled as a definition of the rule they select.
 */
#include "rules/parser/productions/QVSLRuleDefinitionParser.h"

#include "rules/program/QVSL.h"
#include "rules/program/QVSLDefinitionCode.h"
#include "rules/program/QVSLUserRule.h"

QVSLRuleDefinitionParser::QVSLRuleDefinitionParser() : QVSLSequenceParser("Rule Definition") {}

QVSLRuleDefinitionParser::~QVSLRuleDefinitionParser() = default;

bool QVSLRuleDefinitionParser::Compile(QVSL& ioProgram) const
{
    const QVEnum name = GetHead()->GetDefinedName();
    const QVArray<QVEnum> parameters = GetHead()->GetParameterList()->GetParameterNames();
    // Looked up by name and count: heads with (a, b) and (a) select different rules, while a
    // second head with (x, y) adds to the first one's rule.
    QVSLUserRule* rule = ioProgram.FindUserRule(name, parameters.GetCount());
    if (!rule)
        rule = ioProgram.AddUserRule(name, parameters.GetCount());
    return QVSLCompileDefinition(*this, ioProgram, *rule, parameters, GetBody(), "While generating body for rule ");
}
