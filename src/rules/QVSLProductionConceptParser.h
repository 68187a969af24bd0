#pragma once

#include "rules/QVSLCommaSeparatedIdentifierParser.h"
#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"
#include "runtime/QVArray.h"
#include "runtime/QVEnum.h"

// "concept" A, B: new concepts made by a production. Children: [0] "concept", [1] blanks, [2] the
// names.
class QVSLProductionConceptParser : public QVSLSequenceParser<QVSLKeywordParser<conceptDefinitionKeyword>,
                                                              QVSLWhiteSpaceParser, QVSLCommaSeparatedIdentifierParser>
{
public:
    QVSLProductionConceptParser();
    ~QVSLProductionConceptParser() override;

    // The new concept names in order.
    QVArray<QVEnum> GetConceptNames() const;
};
