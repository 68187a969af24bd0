/*
 * Compiles a comparison into one statement of a two-argument rule, with the parsed operator
 * deciding which rule. Unlike a value expression it hands no operand to its caller, since the
 * operands stay in a local list.
 */
#include "rules/parser/expressions/QVSLComparisonExpressionParser.h"

#include "rules/program/QVSL.h"
#include "rules/program/QVSLUserRuleDef.h"

QVSLComparisonExpressionParser::QVSLComparisonExpressionParser() = default;

QVSLComparisonExpressionParser::~QVSLComparisonExpressionParser() = default;

namespace
{
// The statement of one comparison node: the rule on (left, right), placed at the left side.
template <typename Node>
bool CompileComparison(const Node& inNode, const char* inRuleName, QVSL& ioProgram, QVSLUserRuleDef& ioDefinition,
                       QVSLRuleScope& ioScope)
{
    // The rule is looked up before either side is compiled, so a missing rule fails with nothing
    // added to the definition.
    QVSLRule* rule = ioProgram.FindRule(QVEnum(inRuleName), 2);
    if (!rule)
        return false;
    QVArray<QVSLStackRef> operands(2);
    // Left must come before right, as each side appends its operand: "a < b" gives (a, b), and
    // swapping them would reverse the test.
    if (!inNode.GetLeft()->Compile(ioProgram, ioDefinition, ioScope, operands) ||
        !inNode.GetRight()->Compile(ioProgram, ioDefinition, ioScope, operands))
        return false;
    // Added after both sides, so the statements that compute them come first.
    ioDefinition.AddRuleReference(rule, operands, inNode.GetLeft()->GetSourceSpan());
    return true;
}
} // namespace

bool QVSLComparisonExpressionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition,
                                             QVSLRuleScope& ioScope) const
{
    switch (mChosen)
    {
    case 0:
        return CompileComparison(*GetChild<0>(), "_greater", ioProgram, ioDefinition, ioScope);
    case 1:
        return CompileComparison(*GetChild<1>(), "_greaterequal", ioProgram, ioDefinition, ioScope);
    case 2:
        return CompileComparison(*GetChild<2>(), "_less", ioProgram, ioDefinition, ioScope);
    case 3:
        return CompileComparison(*GetChild<3>(), "_lessequal", ioProgram, ioDefinition, ioScope);
    default:
        return false;
    }
}
