/*
 * Compiles a division by passing this node to the binary-expression helper under the rule name
 * "_div"; apart from that name the call matches the one for "*".
 */
#include "rules/parser/expressions/QVSLDivideExpressionParser.h"

#include "rules/program/QVSLBinaryExpressionCode.h"

QVSLDivideExpressionParser::QVSLDivideExpressionParser() : QVSLSequenceParser("Divide Expression") {}

QVSLDivideExpressionParser::~QVSLDivideExpressionParser() = default;

bool QVSLDivideExpressionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                     QVArray<QVSLStackRef>& ioOperands) const
{
    return QVSLCompileBinaryExpression(*this, "_div", ioProgram, ioDefinition, ioScope, ioOperands);
}
