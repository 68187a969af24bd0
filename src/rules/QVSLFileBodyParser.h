#pragma once

#include "rules/QVSLFileBlockParser.h"
#include "rules/QVSLMultiplesOfParser.h"
#include "rules/QVSLNullParser.h"

// The blocks of a file in text order, with nothing between them.
class QVSLFileBodyParser : public QVSLMultiplesOfParser<QVSLNullParser, QVSLFileBlockParser>
{
public:
    QVSLFileBodyParser();
    ~QVSLFileBodyParser() override;
};
