/*
 * Matches a full expression between parentheses, which is how a sum can stand where a single
 * operand is expected, as in "(a + b) * 2".
 */
#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/expressions/QVSLExpressionParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

// "(" expression ")". Children: [0] "(", [1] optional blanks, [2] the inner expression, [3]
// optional blanks, [4] ")".
class QVSLParenExpressionParser
    : public QVSLSequenceParser<QVSLKeywordParser<openParenKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLExpressionParser, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLKeywordParser<closeParenKeyword>>
{
public:
    QVSLParenExpressionParser();
    ~QVSLParenExpressionParser() override;

    // The primary expression compiles this node directly, so the parentheses add no statement or
    // operand of their own.
    QVSLExpressionParser* GetInner() const { return GetChild<2>(); }
};
