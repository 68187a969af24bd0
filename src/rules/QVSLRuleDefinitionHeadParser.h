/*
 * Describes the first line of a rule and gives out the two parts that compiling needs, the name
 * and the parameter list.
 */
#pragma once

#include "rules/QVSLIdentifierParser.h"
#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLRuleDefinitionParameterListParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

// "rule" Name(parameters). Children: [0] "rule", [1] blanks, [2] the name, [3] optional blanks,
// [4] the parameter list.
class QVSLRuleDefinitionHeadParser
    : public QVSLSequenceParser<QVSLKeywordParser<ruleKeyword>, QVSLWhiteSpaceParser, QVSLIdentifierParser,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLRuleDefinitionParameterListParser>
{
public:
    QVSLRuleDefinitionHeadParser();
    ~QVSLRuleDefinitionHeadParser() override;

    // The name alone does not identify a rule: the rule definition looks it up together with the
    // parameter count.
    QVEnum GetDefinedName() const { return GetChild<2>()->GetIdentifier(); }
    // The list is not an optional child, so callers use the pointer without a null test.
    QVSLRuleDefinitionParameterListParser* GetParameterList() const { return GetChild<4>(); }
};
