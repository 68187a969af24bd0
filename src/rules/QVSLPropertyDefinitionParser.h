/*
 * Describes a property declaration as a fixed sequence of parts and gives out the one part that
 * varies, the name.
 */
#pragma once

#include "rules/QVSLIdentifierParser.h"
#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

// "property" Name. Children: [0] "property", [1] blanks, [2] the name.
class QVSLPropertyDefinitionParser : public QVSLSequenceParser<QVSLKeywordParser<propertyDefinitionKeyword>,
                                                               QVSLWhiteSpaceParser, QVSLIdentifierParser>
{
public:
    QVSLPropertyDefinitionParser();
    ~QVSLPropertyDefinitionParser() override;

    // The index counts template arguments, so a part inserted before the identifier shifts it.
    QVEnum GetPropertyName() const { return GetChild<2>()->GetIdentifier(); }
};
