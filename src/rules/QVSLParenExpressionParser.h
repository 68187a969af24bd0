/*
 * Describes a parenthesized group, whose inside is again a full expression. This closes the
 * grammar's recursion: each further "(" goes back through the expression parser and so counts
 * against the session's nesting limit.
 */
#pragma once

#include "rules/QVSLExpressionParser.h"
#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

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

    // Index 2 follows "(" and the optional blanks, which keep their place even in "(a)".
    QVSLExpressionParser* GetInner() const { return GetChild<2>(); }
};
