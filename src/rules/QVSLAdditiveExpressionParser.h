#pragma once

#include "rules/QVSLAddExpressionParser.h"
#include "rules/QVSLAnyOfParser.h"
#include "rules/QVSLMultiplicativeExpressionParser.h"
#include "rules/QVSLSubtractExpressionParser.h"

// Multiplicative "+" multiplicative, multiplicative "-" multiplicative, or a single
// multiplicative: one operator at most, so "a + b + c" ends after "a + b"; longer chains need
// parentheses.
class QVSLAdditiveExpressionParser
    : public QVSLAnyOfParser<QVSLAddExpressionParser, QVSLSubtractExpressionParser, QVSLMultiplicativeExpressionParser>
{
public:
    QVSLAdditiveExpressionParser();
    ~QVSLAdditiveExpressionParser() override;
};
