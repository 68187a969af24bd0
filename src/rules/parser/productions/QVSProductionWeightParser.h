#pragma once

#include "rules/parser/combinators/QVSLAnyOfParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/terminals/QVSLFloatParser.h"
#include "rules/parser/terminals/QVSLIntParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// "weight" and a number literal (a fraction or a whole number, never an expression). Children: [0]
// "weight", [1] blanks, [2] the number: alternative 0 a fraction, 1 a whole number.
class QVSProductionWeightParser
    : public QVSLSequenceParser<QVSLKeywordParser<productionWeightKeyword>, QVSLWhiteSpaceParser,
                                QVSLAnyOfParser<QVSLFloatParser, QVSLIntParser>>
{
public:
    QVSProductionWeightParser();
    ~QVSProductionWeightParser() override;

    // Sets the definition's weight (the last line wins).
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;

    // The number as a double, by the chosen alternative; 0 when none was chosen.
    double GetNumber() const;
};
