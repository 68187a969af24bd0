#pragma once

#include "rules/parser/QVSLCommaSeparatorParser.h"
#include "rules/parser/QVSLIdentifierParser.h"
#include "rules/parser/QVSLMultiplesOfParser.h"

// The parameter names of a head, separated by commas.
class QVSLRuleDefinitionParametersParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLIdentifierParser>
{
public:
    QVSLRuleDefinitionParametersParser();
    ~QVSLRuleDefinitionParametersParser() override;
};
