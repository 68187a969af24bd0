#pragma once

#include "rules/parser/QVSLExpressionParser.h"
#include "rules/parser/QVSLKeywordParser.h"
#include "rules/parser/QVSLKeywords.h"
#include "rules/parser/QVSLOptionalParser.h"
#include "rules/parser/QVSLSequenceParser.h"
#include "rules/parser/QVSLWhiteSpaceParser.h"

// "=" expression. Children: [0] "=", [1] optional blanks, [2] the expression.
class QVSLVariableExpressionInitializer
    : public QVSLSequenceParser<QVSLKeywordParser<valueInitializerKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLExpressionParser>
{
public:
    QVSLVariableExpressionInitializer();
    ~QVSLVariableExpressionInitializer() override;

    QVSLExpressionParser* GetExpression() const { return GetChild<2>(); }
};
