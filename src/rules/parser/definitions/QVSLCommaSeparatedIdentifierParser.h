#pragma once

#include "rules/parser/combinators/QVSLMultiplesOfParser.h"
#include "rules/parser/terminals/QVSLCommaSeparatorParser.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"

// The names of a production concept instruction, separated by commas.
class QVSLCommaSeparatedIdentifierParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLIdentifierParser>
{
public:
    QVSLCommaSeparatedIdentifierParser();
    ~QVSLCommaSeparatedIdentifierParser() override;
};
