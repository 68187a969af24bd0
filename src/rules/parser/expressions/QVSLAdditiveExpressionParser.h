#pragma once

#include "rules/parser/combinators/QVSLAnyOfParser.h"
#include "rules/parser/expressions/QVSLAddExpressionParser.h"
#include "rules/parser/expressions/QVSLMultiplicativeExpressionParser.h"
#include "rules/parser/expressions/QVSLSubtractExpressionParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;
struct QVSLStackRef;

// Multiplicative "+" multiplicative, multiplicative "-" multiplicative, or a single
// multiplicative: one operator at most, so "a + b + c" ends after "a + b"; longer chains need
// parentheses.
class QVSLAdditiveExpressionParser
    : public QVSLAnyOfParser<QVSLAddExpressionParser, QVSLSubtractExpressionParser, QVSLMultiplicativeExpressionParser>
{
public:
    QVSLAdditiveExpressionParser();
    ~QVSLAdditiveExpressionParser() override;

    // Code of the expression: its statements and temporaries go into the definition and the
    // operand holding its value is appended to ioOperands. False when it cannot be compiled.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                 QVArray<QVSLStackRef>& ioOperands) const;
};
