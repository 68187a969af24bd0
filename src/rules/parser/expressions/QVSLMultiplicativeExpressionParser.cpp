/*
 * Forwards compilation to the alternative that parsing chose, so a product, a quotient or a lone
 * primary expression hands its value over through the same ioOperands.
 */
#include "rules/parser/expressions/QVSLMultiplicativeExpressionParser.h"

QVSLMultiplicativeExpressionParser::QVSLMultiplicativeExpressionParser() = default;

QVSLMultiplicativeExpressionParser::~QVSLMultiplicativeExpressionParser() = default;

bool QVSLMultiplicativeExpressionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition,
                                                 QVSLRuleScope& ioScope, QVArray<QVSLStackRef>& ioOperands) const
{
    return VisitChosen([&](const auto* inChild) {
        return inChild->Compile(ioProgram, ioDefinition, ioScope, ioOperands);
    });
}
