/*
 * Compiles a subtraction by handing the parsed node to the shared binary expression code under the
 * name "_sub"; definition, scope and operand list pass straight through, and so does the result.
 */
#include "rules/parser/expressions/QVSLSubtractExpressionParser.h"

#include "rules/program/QVSLBinaryExpressionCode.h"

QVSLSubtractExpressionParser::QVSLSubtractExpressionParser() : QVSLSequenceParser("Subtract Expression") {}

QVSLSubtractExpressionParser::~QVSLSubtractExpressionParser() = default;

bool QVSLSubtractExpressionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                     QVArray<QVSLStackRef>& ioOperands) const
{
    return QVSLCompileBinaryExpression(*this, "_sub", ioProgram, ioDefinition, ioScope, ioOperands);
}
