#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"
#include "rules/program/QVSLAtomValueInitializer.h"

class QVSL;

// "concept" Name with an optional "= value". Children: [0] "concept", [1] blanks, [2] the name,
// [3] optional blanks, [4] the optional initializer.
class QVSLConceptDefinitionParser
    : public QVSLSequenceParser<QVSLKeywordParser<conceptDefinitionKeyword>, QVSLWhiteSpaceParser, QVSLIdentifierParser,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLOptionalParser<QVSLAtomValueInitializer>>
{
public:
    QVSLConceptDefinitionParser();
    ~QVSLConceptDefinitionParser() override;

    // A concept of the file (holding its value, or nil), added to the global scope as a concept
    // atom. Refused ("Concept <name> is already defined.") when the name is taken.
    bool Compile(QVSL& ioProgram) const;

    QVEnum GetConceptName() const { return GetChild<2>()->GetIdentifier(); }
    // The initializer; null when the concept has no value.
    QVSLAtomValueInitializer* GetInitializer() const
    {
        return GetChild<4>()->IsPresent() ? GetChild<4>()->GetChild() : nullptr;
    }
};
