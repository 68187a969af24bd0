/*
 * Describes a product as a sequence of five children, with the operands reached by fixed index.
 * The operands are primaries, so a sum or another product can be one only inside parentheses: in
 * "(a + b) * c" the left operand is the parenthesized group.
 */
#pragma once

#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLPrimaryExpressionParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

// left * right. Children: [0] the left operand, [1] optional blanks, [2] the operator, [3]
// optional blanks, [4] the right operand.
class QVSLMultiplyExpressionParser
    : public QVSLSequenceParser<QVSLPrimaryExpressionParser, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLKeywordParser<timesKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLPrimaryExpressionParser>
{
public:
    QVSLMultiplyExpressionParser();
    ~QVSLMultiplyExpressionParser() override;

    // The operand indexes are 0 and 4 for "a*b" and "a * b" alike, because the optional blanks
    // keep places 1 and 3.
    QVSLPrimaryExpressionParser* GetLeft() const { return GetChild<0>(); }
    QVSLPrimaryExpressionParser* GetRight() const { return GetChild<4>(); }
};
