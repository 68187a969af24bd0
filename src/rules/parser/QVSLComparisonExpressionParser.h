#pragma once

#include "rules/parser/QVSLAnyOfParser.h"
#include "rules/parser/QVSLGreaterEqualExpressionParser.h"
#include "rules/parser/QVSLGreaterExpressionParser.h"
#include "rules/parser/QVSLLessEqualExpressionParser.h"
#include "rules/parser/QVSLLessExpressionParser.h"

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
