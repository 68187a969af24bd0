#pragma once

#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;

// "property" Name. Children: [0] "property", [1] blanks, [2] the name.
class QVSLPropertyDefinitionParser : public QVSLSequenceParser<QVSLKeywordParser<propertyDefinitionKeyword>,
                                                               QVSLWhiteSpaceParser, QVSLIdentifierParser>
{
public:
    QVSLPropertyDefinitionParser();
    ~QVSLPropertyDefinitionParser() override;

    // A property of the file. Refused ("Property <name> is already defined.") when a property
    // of that name exists; constants and concepts are another name space.
    bool Compile(QVSL& ioProgram) const;

    QVEnum GetPropertyName() const { return GetChild<2>()->GetIdentifier(); }
};
