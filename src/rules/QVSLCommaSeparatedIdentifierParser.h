#pragma once

#include "rules/QVSLCommaSeparatorParser.h"
#include "rules/QVSLIdentifierParser.h"
#include "rules/QVSLMultiplesOfParser.h"

// The names of a production concept instruction, separated by commas.
class QVSLCommaSeparatedIdentifierParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLIdentifierParser>
{
public:
    QVSLCommaSeparatedIdentifierParser();
    ~QVSLCommaSeparatedIdentifierParser() override;
};
