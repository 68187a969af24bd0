#pragma once

#include "rules/parser/combinators/QVSLMultiplesOfParser.h"
#include "rules/parser/combinators/QVSLNullParser.h"
#include "rules/parser/productions/QVSLRuleInstructionParser.h"
#include "rules/parser/terminals/QVSLLineParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// The instruction lines of a rule or process body in text order; the first line that is not an
// instruction line (the "end" line) ends it.
class QVSLRuleBodyParser : public QVSLMultiplesOfParser<QVSLNullParser, QVSLLineParser<QVSLRuleInstructionParser>>
{
public:
    QVSLRuleBodyParser();
    ~QVSLRuleBodyParser() override;

    // Compiles the instruction lines in order into the definition; stops at the first that fails
    // and answers false. A body without instruction lines compiles.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;
};
