/*
 * Compiles a product by passing this node to the binary-expression helper under the rule name
 * "_mul"; the helper receives the caller's ioOperands for the value.
 */
#include "rules/parser/expressions/QVSLMultiplyExpressionParser.h"

#include "rules/program/QVSLBinaryExpressionCode.h"

QVSLMultiplyExpressionParser::QVSLMultiplyExpressionParser() : QVSLSequenceParser("Multiply Expression") {}

QVSLMultiplyExpressionParser::~QVSLMultiplyExpressionParser() = default;

bool QVSLMultiplyExpressionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                     QVArray<QVSLStackRef>& ioOperands) const
{
    return QVSLCompileBinaryExpression(*this, "_mul", ioProgram, ioDefinition, ioScope, ioOperands);
}
