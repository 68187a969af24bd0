#pragma once

#include "rules/QVSLCommaSeparatorParser.h"
#include "rules/QVSLMultiplesOfParser.h"
#include "rules/QVSLTableValueParser.h"

// The pairs of a table literal, separated by commas; a trailing comma is given back.
class QVSLTableValuesParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLTableValueParser>
{
public:
    QVSLTableValuesParser();
    ~QVSLTableValuesParser() override;
};
