#pragma once

#include "rules/QVSLAtomValueInitializer.h"
#include "rules/QVSLIdentifierParser.h"
#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

// "const" Name = value: a global constant at the top level, a local one in a body. Children: [0]
// "const", [1] blanks, [2] the name, [3] optional blanks, [4] the initializer.
class QVSLAtomDefinitionParser
    : public QVSLSequenceParser<QVSLKeywordParser<constDefinitionKeyword>, QVSLWhiteSpaceParser, QVSLIdentifierParser,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLAtomValueInitializer>
{
public:
    QVSLAtomDefinitionParser();
    ~QVSLAtomDefinitionParser() override;

    QVEnum GetConstantName() const { return GetChild<2>()->GetIdentifier(); }
    QVSLAtomValueInitializer* GetInitializer() const { return GetChild<4>(); }
};
