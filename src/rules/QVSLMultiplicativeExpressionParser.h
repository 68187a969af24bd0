#pragma once

#include "rules/QVSLAnyOfParser.h"
#include "rules/QVSLDivideExpressionParser.h"
#include "rules/QVSLMultiplyExpressionParser.h"
#include "rules/QVSLPrimaryExpressionParser.h"

// Primary "*" primary, primary "/" primary, or a single primary; one operator at most.
class QVSLMultiplicativeExpressionParser
    : public QVSLAnyOfParser<QVSLMultiplyExpressionParser, QVSLDivideExpressionParser, QVSLPrimaryExpressionParser>
{
public:
    QVSLMultiplicativeExpressionParser();
    ~QVSLMultiplicativeExpressionParser() override;
};
