#pragma once

#include "rules/QVSLAnyOfParser.h"
#include "rules/QVSLGreaterEqualExpressionParser.h"
#include "rules/QVSLGreaterExpressionParser.h"
#include "rules/QVSLLessEqualExpressionParser.h"
#include "rules/QVSLLessExpressionParser.h"

// A comparison instruction: additive ">", ">=", "<" or "<=" additive, chosen by length (so ">="
// wins over ">" followed by "="). There is no equality operator and no chaining.
class QVSLComparisonExpressionParser
    : public QVSLAnyOfParser<QVSLGreaterExpressionParser, QVSLGreaterEqualExpressionParser, QVSLLessExpressionParser,
                             QVSLLessEqualExpressionParser>
{
public:
    QVSLComparisonExpressionParser();
    ~QVSLComparisonExpressionParser() override;
};
