#pragma once

#include "rules/parser/combinators/QVSLMultiplesOfParser.h"
#include "rules/parser/expressions/QVSLTableValueParser.h"
#include "rules/parser/terminals/QVSLCommaSeparatorParser.h"

// The pairs of a table literal, separated by commas; a trailing comma is given back.
class QVSLTableValuesParser : public QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLTableValueParser>
{
public:
    QVSLTableValuesParser();
    ~QVSLTableValuesParser() override;
};
