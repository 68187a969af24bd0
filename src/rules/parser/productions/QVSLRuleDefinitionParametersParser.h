#pragma once

#include "rules/parser/combinators/QVSLMultiplesOfParser.h"
#include "rules/parser/terminals/QVSLCommaSeparatorParser.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"

// The parameter names of a head, separated by commas.
class QVSLRuleDefinitionParametersParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLIdentifierParser>
{
public:
    QVSLRuleDefinitionParametersParser();
    ~QVSLRuleDefinitionParametersParser() override;
};
