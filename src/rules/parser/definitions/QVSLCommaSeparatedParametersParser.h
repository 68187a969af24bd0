#pragma once

#include "rules/parser/combinators/QVSLMultiplesOfParser.h"
#include "rules/parser/expressions/QVSLExpressionParser.h"
#include "rules/parser/terminals/QVSLCommaSeparatorParser.h"

// The argument expressions of an argument list, separated by commas.
class QVSLCommaSeparatedParametersParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLExpressionParser>
{
public:
    QVSLCommaSeparatedParametersParser();
    ~QVSLCommaSeparatedParametersParser() override;
};
