#pragma once

#include "rules/QVSLLineParser.h"
#include "rules/QVSLMultiplesOfParser.h"
#include "rules/QVSLNullParser.h"
#include "rules/QVSLRuleInstructionParser.h"

// The instruction lines of a rule or process body in text order; the first line that is not an
// instruction line (the "end" line) ends it.
class QVSLRuleBodyParser : public QVSLMultiplesOfParser<QVSLNullParser, QVSLLineParser<QVSLRuleInstructionParser>>
{
public:
    QVSLRuleBodyParser();
    ~QVSLRuleBodyParser() override;
};
