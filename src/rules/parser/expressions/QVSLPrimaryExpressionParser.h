#pragma once

#include "rules/parser/combinators/QVSLAnyOfBaseParser.h"
#include "rules/parser/core/QVSLLiteral.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;
struct QVSLStackRef;

// The operand of an arithmetic expression, chosen by length among eight alternatives built
// fresh for each parse: [0] a name (atom reference), [1] a parenthesised expression, [2] a
// property read, [3] a bool, [4] a float, [5] an int, [6] a string, [7] an array literal. So a
// name followed by an argument list is a property read, "true" is a bool while "trueValue" is a
// name, "1.5" is a float, and "{" starts an array (a table literal is not an operand).
class QVSLPrimaryExpressionParser : public QVSLAnyOfBaseParser
{
public:
    QVSLPrimaryExpressionParser();
    ~QVSLPrimaryExpressionParser() override;

    // Code of the expression: its statements and temporaries go into the definition and the
    // operand holding its value is appended to ioOperands. False when it cannot be compiled.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                 QVArray<QVSLStackRef>& ioOperands) const;

    bool Parse(QVSLParseCursor& ioCursor) override;

    // The chosen literal in plain form for alternatives 0 (as a reference) and 3 to 6; kind
    // QV_NONE for the others.
    QVSLLiteral GetLiteral() const;
};
