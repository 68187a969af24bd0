#pragma once

#include "rules/QVSLCommaSeparatorParser.h"
#include "rules/QVSLIdentifierParser.h"
#include "rules/QVSLMultiplesOfParser.h"

// The parameter names of a head, separated by commas.
class QVSLRuleDefinitionParametersParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLIdentifierParser>
{
public:
    QVSLRuleDefinitionParametersParser();
    ~QVSLRuleDefinitionParametersParser() override;
};
