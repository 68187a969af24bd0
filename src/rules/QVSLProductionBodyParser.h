#pragma once

#include "rules/QVSLLineParser.h"
#include "rules/QVSLMultiplesOfParser.h"
#include "rules/QVSLNullParser.h"
#include "rules/QVSLProductionInstructionParser.h"

// The instruction lines of a production body in text order.
class QVSLProductionBodyParser
    : public QVSLMultiplesOfParser<QVSLNullParser, QVSLLineParser<QVSLProductionInstructionParser>>
{
public:
    QVSLProductionBodyParser();
    ~QVSLProductionBodyParser() override;
};
