#pragma once

#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/definitions/QVSLCommaSeparatedIdentifierParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// "concept" A, B: new concepts made by a production. Children: [0] "concept", [1] blanks, [2] the
// names.
class QVSLProductionConceptParser : public QVSLSequenceParser<QVSLKeywordParser<conceptDefinitionKeyword>,
                                                              QVSLWhiteSpaceParser, QVSLCommaSeparatedIdentifierParser>
{
public:
    QVSLProductionConceptParser();
    ~QVSLProductionConceptParser() override;

    // The names become concepts the production makes; a name the body already knows is refused
    // ("Production call term <name> already exists (cannot be produced)"), the names before it
    // stay added.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;

    // The new concept names in order.
    QVArray<QVEnum> GetConceptNames() const;
};
