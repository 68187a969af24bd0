#pragma once

#include "rules/QVSLAdditiveExpressionParser.h"
#include "rules/QVSLAnyOfParser.h"

// A value expression: the value of a variable initializer, each argument of an argument list and
// the inside of parentheses. Its only alternative is the additive expression. Expressions nest
// through parentheses and argument lists; the parse session refuses a level beyond its limit, so a
// hostile file cannot exhaust the stack.
class QVSLExpressionParser : public QVSLAnyOfParser<QVSLAdditiveExpressionParser>
{
public:
    QVSLExpressionParser();
    ~QVSLExpressionParser() override;

    bool Parse(QVSLParseCursor& ioCursor) override;

    QVSLAdditiveExpressionParser* GetAdditive() const { return GetChild<0>(); }
};
