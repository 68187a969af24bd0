#pragma once

#include "rules/parser/QVSLCommaSeparatorParser.h"
#include "rules/parser/QVSLIdentifierParser.h"
#include "rules/parser/QVSLMultiplesOfParser.h"

// The names of a production concept instruction, separated by commas.
class QVSLCommaSeparatedIdentifierParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLIdentifierParser>
{
public:
    QVSLCommaSeparatedIdentifierParser();
    ~QVSLCommaSeparatedIdentifierParser() override;
};
