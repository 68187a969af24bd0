#pragma once

#include "rules/parser/combinators/QVSLMultiplesOfParser.h"
#include "rules/parser/combinators/QVSLNullParser.h"
#include "rules/parser/productions/QVSLProductionInstructionParser.h"
#include "rules/parser/terminals/QVSLLineParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// The instruction lines of a production body in text order.
class QVSLProductionBodyParser
    : public QVSLMultiplesOfParser<QVSLNullParser, QVSLLineParser<QVSLProductionInstructionParser>>
{
public:
    QVSLProductionBodyParser();
    ~QVSLProductionBodyParser() override;

    // Compiles the instruction lines in order into the definition; stops at the first that fails
    // and answers false. A body without instruction lines compiles.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;
};
