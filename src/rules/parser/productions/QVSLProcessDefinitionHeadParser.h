/*
 * Describes the head of a process definition as a fixed sequence of child parsers, from the
 * keyword to the closing parenthesis. Compiling the process reads the name from it.
 */
#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

// "process" Name(): a process takes no parameters. Children: [0] "process", [1] blanks, [2] the
// name, [3] optional blanks, [4] "(", [5] optional blanks, [6] ")".
class QVSLProcessDefinitionHeadParser
    : public QVSLSequenceParser<QVSLKeywordParser<processKeyword>, QVSLWhiteSpaceParser, QVSLIdentifierParser,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLKeywordParser<openParenKeyword>,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLKeywordParser<closeParenKeyword>>
{
public:
    QVSLProcessDefinitionHeadParser();
    ~QVSLProcessDefinitionHeadParser() override;

    // Index 2 is the identifier's place in the template list above; adding or removing a child
    // before it shifts the index.
    QVEnum GetDefinedName() const { return GetChild<2>()->GetIdentifier(); }
};
