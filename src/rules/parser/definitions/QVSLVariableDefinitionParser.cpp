/*
 * Declares a variable of a rule body and turns its optional initial value into a statement, so
 * that X = 5 becomes _equals(X, 5). The variable and its name are registered before the expression
 * is compiled, so both remain when a later step returns false.
 */
#include "rules/parser/definitions/QVSLVariableDefinitionParser.h"

#include "rules/program/QVSL.h"
#include "rules/program/QVSLRuleScope.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "runtime/text/QVString.h"

QVSLVariableDefinitionParser::QVSLVariableDefinitionParser() : QVSLSequenceParser("Variable Definition") {}

QVSLVariableDefinitionParser::~QVSLVariableDefinitionParser() = default;

bool QVSLVariableDefinitionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition,
                                           QVSLRuleScope& ioScope) const
{
    const QVEnum name = GetVariableName();
    if (!ioScope.IsNameFree(name))
    {
        ReportError(QVString("Local variable name ") + name.c_str() + " is already used.");
        return false;
    }
    const QVSLStackRef variable = ioDefinition.AddVariable(name);
    ioScope.AddVariableName(name);
    const QVSLVariableExpressionInitializer* initializer = GetInitializer();
    if (!initializer)
        return true;
    QVArray<QVSLStackRef> operands;
    // The variable must go in first: the expression compiles into the same array, and _equals
    // takes the variable before the value.
    operands.Add(variable);
    if (!initializer->GetExpression()->Compile(ioProgram, ioDefinition, ioScope, operands))
        return false;
    // The rule is looked up by name and argument count, here 2.
    QVSLRule* equals = ioProgram.FindRule(QVEnum("_equals"), 2);
    if (!equals)
        return false;
    ioDefinition.AddRuleReference(equals, operands, GetSourceSpan());
    return true;
}
