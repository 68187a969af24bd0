/*
 * Matches two additive expressions around "<=" and exposes both sides. The node has no Compile of
 * its own: QVSLComparisonExpressionParser reads the sides and emits the statement.
 */
#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/expressions/QVSLAdditiveExpressionParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

// left <= right. Children: [0] the left operand, [1] optional blanks, [2] the operator, [3]
// optional blanks, [4] the right operand.
class QVSLLessEqualExpressionParser
    : public QVSLSequenceParser<QVSLAdditiveExpressionParser, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLKeywordParser<lessEqualKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLAdditiveExpressionParser>
{
public:
    QVSLLessEqualExpressionParser();
    ~QVSLLessEqualExpressionParser() override;

    QVSLAdditiveExpressionParser* GetLeft() const { return GetChild<0>(); }
    // The index counts the operator and both optional blanks, so it must change with the base's
    // child list.
    QVSLAdditiveExpressionParser* GetRight() const { return GetChild<4>(); }
};
