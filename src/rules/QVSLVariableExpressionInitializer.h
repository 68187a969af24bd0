/*
 * Describes the "=" and the expression after it as one sequence, and gives out the expression.
 */
#pragma once

#include "rules/QVSLExpressionParser.h"
#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

// "=" expression. Children: [0] "=", [1] optional blanks, [2] the expression.
class QVSLVariableExpressionInitializer
    : public QVSLSequenceParser<QVSLKeywordParser<valueInitializerKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLExpressionParser>
{
public:
    QVSLVariableExpressionInitializer();
    ~QVSLVariableExpressionInitializer() override;

    // Blanks after "=" are a child of their own even when absent, so the expression stays at index
    // 2.
    QVSLExpressionParser* GetExpression() const { return GetChild<2>(); }
};
