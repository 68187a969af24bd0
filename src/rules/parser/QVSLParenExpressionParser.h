/*
 * Matches an expression enclosed in parentheses, with blanks allowed just inside them, and hands
 * out the enclosed expression.
 */
#pragma once

#include "rules/parser/QVSLExpressionParser.h"
#include "rules/parser/QVSLKeywordParser.h"
#include "rules/parser/QVSLKeywords.h"
#include "rules/parser/QVSLOptionalParser.h"
#include "rules/parser/QVSLSequenceParser.h"
#include "rules/parser/QVSLWhiteSpaceParser.h"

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

    // The optional blanks keep their position even when absent, so the inner expression of (a) is
    // still child 2.
    QVSLExpressionParser* GetInner() const { return GetChild<2>(); }
};
