#pragma once

#include "rules/parser/combinators/QVSLAnyOfParser.h"
#include "rules/parser/expressions/QVSLGreaterEqualExpressionParser.h"
#include "rules/parser/expressions/QVSLGreaterExpressionParser.h"
#include "rules/parser/expressions/QVSLLessEqualExpressionParser.h"
#include "rules/parser/expressions/QVSLLessExpressionParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// A comparison instruction: additive ">", ">=", "<" or "<=" additive, chosen by length (so ">="
// wins over ">" followed by "="). There is no equality operator and no chaining.
class QVSLComparisonExpressionParser
    : public QVSLAnyOfParser<QVSLGreaterExpressionParser, QVSLGreaterEqualExpressionParser, QVSLLessExpressionParser,
                             QVSLLessEqualExpressionParser>
{
public:
    QVSLComparisonExpressionParser();
    ~QVSLComparisonExpressionParser() override;

    // A condition on the solutions: the statement "_greater", "_greaterequal", "_less" or
    // "_lessequal" on the two sides, placed at the left side.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;
};
