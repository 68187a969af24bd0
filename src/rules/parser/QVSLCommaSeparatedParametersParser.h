#pragma once

#include "rules/parser/QVSLCommaSeparatorParser.h"
#include "rules/parser/QVSLExpressionParser.h"
#include "rules/parser/QVSLMultiplesOfParser.h"

// The argument expressions of an argument list, separated by commas.
class QVSLCommaSeparatedParametersParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLExpressionParser>
{
public:
    QVSLCommaSeparatedParametersParser();
    ~QVSLCommaSeparatedParametersParser() override;
};
