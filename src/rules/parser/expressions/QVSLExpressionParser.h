#pragma once

#include "rules/parser/combinators/QVSLAnyOfParser.h"
#include "rules/parser/expressions/QVSLAdditiveExpressionParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;
struct QVSLStackRef;

// A value expression: the value of a variable initializer, each argument of an argument list and
// the inside of parentheses. Its only alternative is the additive expression. Expressions nest
// through parentheses and argument lists; the parse session refuses a level beyond its limit, so a
// hostile file cannot exhaust the stack.
class QVSLExpressionParser : public QVSLAnyOfParser<QVSLAdditiveExpressionParser>
{
public:
    QVSLExpressionParser();
    ~QVSLExpressionParser() override;

    // Code of the expression: its statements and temporaries go into the definition and the
    // operand holding its value is appended to ioOperands. False when it cannot be compiled.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                 QVArray<QVSLStackRef>& ioOperands) const;

    bool Parse(QVSLParseCursor& ioCursor) override;

    QVSLAdditiveExpressionParser* GetAdditive() const { return GetChild<0>(); }
};
