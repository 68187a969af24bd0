/*
 * Forwards compilation to the alternative that parsing chose, so a sum, a difference or a lone
 * multiplicative expression hands its value over through the same ioOperands.
 */
#include "rules/parser/expressions/QVSLAdditiveExpressionParser.h"

QVSLAdditiveExpressionParser::QVSLAdditiveExpressionParser() = default;

QVSLAdditiveExpressionParser::~QVSLAdditiveExpressionParser() = default;

bool QVSLAdditiveExpressionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                           QVArray<QVSLStackRef>& ioOperands) const
{
    return VisitChosen([&](const auto* inChild) {
        return inChild->Compile(ioProgram, ioDefinition, ioScope, ioOperands);
    });
}
