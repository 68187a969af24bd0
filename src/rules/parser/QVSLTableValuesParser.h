#pragma once

#include "rules/parser/QVSLCommaSeparatorParser.h"
#include "rules/parser/QVSLMultiplesOfParser.h"
#include "rules/parser/QVSLTableValueParser.h"

// The pairs of a table literal, separated by commas; a trailing comma is given back.
class QVSLTableValuesParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLTableValueParser>
{
public:
    QVSLTableValuesParser();
    ~QVSLTableValuesParser() override;
};
