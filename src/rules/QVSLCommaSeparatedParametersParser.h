#pragma once

#include "rules/QVSLCommaSeparatorParser.h"
#include "rules/QVSLExpressionParser.h"
#include "rules/QVSLMultiplesOfParser.h"

// The argument expressions of an argument list, separated by commas.
class QVSLCommaSeparatedParametersParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLExpressionParser>
{
public:
    QVSLCommaSeparatedParametersParser();
    ~QVSLCommaSeparatedParametersParser() override;
};
