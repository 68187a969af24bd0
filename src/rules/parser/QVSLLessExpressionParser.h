/*
 * Matches two additive expressions around the < operator and hands out the two operands. The base
 * sequence does the matching; the accessors only pick children by their place in the template
 * list.
 */
#pragma once

#include "rules/parser/QVSLAdditiveExpressionParser.h"
#include "rules/parser/QVSLKeywordParser.h"
#include "rules/parser/QVSLKeywords.h"
#include "rules/parser/QVSLOptionalParser.h"
#include "rules/parser/QVSLSequenceParser.h"
#include "rules/parser/QVSLWhiteSpaceParser.h"

// left < right. Children: [0] the left operand, [1] optional blanks, [2] the operator, [3]
// optional blanks, [4] the right operand.
class QVSLLessExpressionParser
    : public QVSLSequenceParser<QVSLAdditiveExpressionParser, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLKeywordParser<lessKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLAdditiveExpressionParser>
{
public:
    QVSLLessExpressionParser();
    ~QVSLLessExpressionParser() override;

    QVSLAdditiveExpressionParser* GetLeft() const { return GetChild<0>(); }
    // Blanks take up positions too: in a < b the children are a, blank, <, blank, b, so the right
    // operand is 4.
    QVSLAdditiveExpressionParser* GetRight() const { return GetChild<4>(); }
};
