/*
 * Turns a parsed argument list into operands for a rule or production. The argument expressions
 * are compiled from left to right into one operand list, so text order becomes operand order. A
 * name applied to arguments is resolved as a rule first and as a property second; a property
 * becomes a use of the three-operand "_at" rule.
 */
#include "rules/parser/productions/QVSLRuleParameterListParser.h"

#include "rules/program/QVSL.h"
#include "rules/program/QVSLRuleScope.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "runtime/text/QVString.h"

QVSLRuleParameterListParser::QVSLRuleParameterListParser() : QVSLSequenceParser("Rule Parameter List") {}

QVSLRuleParameterListParser::~QVSLRuleParameterListParser() = default;

int32_t QVSLRuleParameterListParser::GetArgumentCount() const
{
    return GetChild<2>()->IsPresent() ? GetChild<2>()->GetChild()->GetElementCount() : 0;
}

// Needs at least one argument and an index below GetArgumentCount(); empty parentheses have no
// child list to ask, so the count has to be checked first.
QVSLExpressionParser* QVSLRuleParameterListParser::GetArgument(int32_t inIndex) const
{
    return GetChild<2>()->GetChild()->GetElement(inIndex);
}

bool QVSLRuleParameterListParser::CompileArguments(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition,
                                                   QVSLRuleScope& ioScope, QVArray<QVSLStackRef>& ioOperands) const
{
    const int32_t count = GetArgumentCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (!GetArgument(i)->Compile(ioProgram, ioDefinition, ioScope, ioOperands))
            return false;
    }
    return true;
}

// The property goes between the two arguments: P(a, b) gives the operands a, P, b. Two arguments
// are required; CompileApplication checks that before it calls.
bool QVSLRuleParameterListParser::CompilePropertyArguments(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition,
                                                           QVSLRuleScope& ioScope, const QVSLAtom& inProperty,
                                                           QVArray<QVSLStackRef>& ioOperands) const
{
    if (!GetArgument(0)->Compile(ioProgram, ioDefinition, ioScope, ioOperands))
        return false;
    ioOperands.Add(ioDefinition.AddLocalAtom(inProperty));
    // Follows the local atom at once, so that the scope learns of this local before the second
    // argument is compiled against it.
    ioScope.AddLocalName(inProperty.GetString());
    return GetArgument(1)->Compile(ioProgram, ioDefinition, ioScope, ioOperands);
}

bool QVSLRuleParameterListParser::CompileApplication(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition,
                                                     QVSLRuleScope& ioScope, const QVSLParserBase& inNode,
                                                     QVEnum inName, QVSLRule*& outRule,
                                                     QVArray<QVSLStackRef>& outOperands) const
{
    outRule = nullptr;
    const int32_t count = GetArgumentCount();
    // Rules come first: a property of the same name is reached only when no rule takes this many
    // arguments.
    if (QVSLRule* rule = ioProgram.FindRule(inName, count))
    {
        if (!CompileArguments(ioProgram, ioDefinition, ioScope, outOperands))
            return false;
        // Set only after the arguments compiled, so outRule stays null on failure; outOperands may
        // by then hold operands of the arguments before the failing one.
        outRule = rule;
        return true;
    }
    QVSLAtom property;
    if (ioProgram.GetGlobalScope().FindProperty(inName, property))
    {
        if (count != 2)
        {
            inNode.ReportError(QVString("Reference to Property ") + inName.c_str() +
                               " has wrong number of parameters");
            return false;
        }
        if (!CompilePropertyArguments(ioProgram, ioDefinition, ioScope, property, outOperands))
            return false;
        outRule = ioProgram.FindRule(QVEnum("_at"), 3);
        return outRule != nullptr;
    }
    inNode.ReportError(QVString("Rule ") + inName.c_str() + " is Unknown");
    return false;
}
