#pragma once

#include "rules/parser/combinators/QVSLAnyOfParser.h"
#include "rules/parser/expressions/QVSLDivideExpressionParser.h"
#include "rules/parser/expressions/QVSLMultiplyExpressionParser.h"
#include "rules/parser/expressions/QVSLPrimaryExpressionParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;
struct QVSLStackRef;

// Primary "*" primary, primary "/" primary, or a single primary; one operator at most.
class QVSLMultiplicativeExpressionParser
    : public QVSLAnyOfParser<QVSLMultiplyExpressionParser, QVSLDivideExpressionParser, QVSLPrimaryExpressionParser>
{
public:
    QVSLMultiplicativeExpressionParser();
    ~QVSLMultiplicativeExpressionParser() override;

    // Code of the expression: its statements and temporaries go into the definition and the
    // operand holding its value is appended to ioOperands. False when it cannot be compiled.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                 QVArray<QVSLStackRef>& ioOperands) const;
};
