#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/expressions/QVSLPrimaryExpressionParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;
struct QVSLStackRef;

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

    // Code of the expression: its statements and temporaries go into the definition and the
    // operand holding its value is appended to ioOperands. False when it cannot be compiled.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                 QVArray<QVSLStackRef>& ioOperands) const;

    QVSLPrimaryExpressionParser* GetLeft() const { return GetChild<0>(); }
    QVSLPrimaryExpressionParser* GetRight() const { return GetChild<4>(); }
};
