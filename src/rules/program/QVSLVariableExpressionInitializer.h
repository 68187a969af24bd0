/*
 * Parses an equals sign followed by a value expression. The template arguments of the base fix the
 * parts and their order; the class itself adds a label and typed access to the expression.
 */
#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/expressions/QVSLExpressionParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

// "=" expression. Children: [0] "=", [1] optional blanks, [2] the expression.
class QVSLVariableExpressionInitializer
    : public QVSLSequenceParser<QVSLKeywordParser<valueInitializerKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLExpressionParser>
{
public:
    QVSLVariableExpressionInitializer();
    ~QVSLVariableExpressionInitializer() override;

    // The 2 is the expression's position among those arguments and must follow any reordering.
    QVSLExpressionParser* GetExpression() const { return GetChild<2>(); }
};
