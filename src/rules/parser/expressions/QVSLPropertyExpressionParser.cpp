/*
 * Compiles a property read such as "foo(x)" into a statement of the rule "_at" on the argument,
 * the property and a fresh temporary that receives the value. The caller gets the temporary as its
 * operand.
 */
#include "rules/parser/expressions/QVSLPropertyExpressionParser.h"

#include "rules/program/QVSL.h"
#include "rules/program/QVSLRuleScope.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "runtime/text/QVString.h"

QVSLPropertyExpressionParser::QVSLPropertyExpressionParser() : QVSLSequenceParser("Property Expression") {}

QVSLPropertyExpressionParser::~QVSLPropertyExpressionParser() = default;

bool QVSLPropertyExpressionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                           QVArray<QVSLStackRef>& ioOperands) const
{
    // The value is a temporary that "_at" binds to the property of the argument; it is the
    // operand left for the caller whatever happens next.
    const QVEnum temporary = ioScope.NewTemporaryName();
    const QVSLStackRef result = ioDefinition.AddVariable(temporary);
    ioScope.AddVariableName(temporary);
    // Appended before the checks, so a failed compile still leaves an operand behind; callers must
    // go by the returned bool.
    ioOperands.Add(result);

    const QVEnum name = GetPropertyName();
    QVSLAtom property;
    if (!ioProgram.GetGlobalScope().FindProperty(name, property))
    {
        ReportError(QVString("Property ") + name.c_str() + " is Unknown");
        return false;
    }
    const QVSLRuleParameterListParser* arguments = GetArguments();
    // "foo()" and "foo(1, 2)" both parse but stop here.
    if (arguments->GetArgumentCount() != 1)
    {
        ReportError(QVString("Reference to Property ") + name.c_str() + " has wrong number of parameters");
        return false;
    }
    QVArray<QVSLStackRef> operands(3);
    if (!arguments->GetArgument(0)->Compile(ioProgram, ioDefinition, ioScope, operands))
        return false;
    operands.Add(ioDefinition.AddLocalAtom(property));
    ioScope.AddLocalName(name);
    // Completes the order (argument, property, result), with the same reference the caller
    // received.
    operands.Add(result);
    QVSLRule* at = ioProgram.FindRule(QVEnum("_at"), 3);
    if (!at)
        return false;
    // Added after the argument is compiled, so in "foo(bar(x))" the read of bar comes before the
    // read of foo that uses its result.
    ioDefinition.AddRuleReference(at, operands, GetSourceSpan());
    return true;
}
