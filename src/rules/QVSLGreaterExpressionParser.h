/*
 * Describes a ">" comparison as a sequence of five children, with the operands reached by fixed
 * index. Both operands are additive expressions, so in "a + b > c" the left operand is the whole
 * sum "a + b" and the right one is "c".
 */
#pragma once

#include "rules/QVSLAdditiveExpressionParser.h"
#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

// left > right. Children: [0] the left operand, [1] optional blanks, [2] the operator, [3]
// optional blanks, [4] the right operand.
class QVSLGreaterExpressionParser
    : public QVSLSequenceParser<QVSLAdditiveExpressionParser, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLKeywordParser<greaterKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLAdditiveExpressionParser>
{
public:
    QVSLGreaterExpressionParser();
    ~QVSLGreaterExpressionParser() override;

    // The operand indexes are 0 and 4 whether or not blanks surround the operator, because the
    // optional blanks keep places 1 and 3.
    QVSLAdditiveExpressionParser* GetLeft() const { return GetChild<0>(); }
    QVSLAdditiveExpressionParser* GetRight() const { return GetChild<4>(); }
};
