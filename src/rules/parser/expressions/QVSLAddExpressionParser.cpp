/*
 * Compiles an addition by passing this node to the binary-expression helper that "*" and "/" also
 * use; the rule name "_add" is what makes it a sum.
 */
#include "rules/parser/expressions/QVSLAddExpressionParser.h"

#include "rules/program/QVSLBinaryExpressionCode.h"

QVSLAddExpressionParser::QVSLAddExpressionParser() : QVSLSequenceParser("Add Expression") {}

QVSLAddExpressionParser::~QVSLAddExpressionParser() = default;

bool QVSLAddExpressionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                     QVArray<QVSLStackRef>& ioOperands) const
{
    return QVSLCompileBinaryExpression(*this, "_add", ioProgram, ioDefinition, ioScope, ioOperands);
}
