/*
 * Describes the head of a production definition as a sequence of child parsers. Compiling the
 * definition reads the name and the parameter list from it, and the name and parameter count
 * together pick the production.
 */
#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/productions/QVSLRuleDefinitionParameterListParser.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

// "production" Name(parameters). Children: [0] "production", [1] blanks, [2] the name, [3]
// optional blanks, [4] the parameter list.
class QVSLProductionDefinitionHeadParser
    : public QVSLSequenceParser<QVSLKeywordParser<productionDefKeyword>, QVSLWhiteSpaceParser, QVSLIdentifierParser,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLRuleDefinitionParameterListParser>
{
public:
    QVSLProductionDefinitionHeadParser();
    ~QVSLProductionDefinitionHeadParser() override;

    // The indices here and below count the blanks as children too, so a change to the template
    // list ahead of the name or the parameter list shifts them.
    QVEnum GetDefinedName() const { return GetChild<2>()->GetIdentifier(); }
    QVSLRuleDefinitionParameterListParser* GetParameterList() const { return GetChild<4>(); }
};
