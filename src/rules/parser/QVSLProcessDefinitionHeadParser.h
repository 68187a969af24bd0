/*
 * Matches the head of a process and gives the name it defines. Blanks are required after the
 * keyword but optional around the opening parenthesis, so process Run() and process Run ( ) both
 * match.
 */
#pragma once

#include "rules/parser/QVSLIdentifierParser.h"
#include "rules/parser/QVSLKeywordParser.h"
#include "rules/parser/QVSLKeywords.h"
#include "rules/parser/QVSLOptionalParser.h"
#include "rules/parser/QVSLSequenceParser.h"
#include "rules/parser/QVSLWhiteSpaceParser.h"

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

    // The required blanks are child 1, which puts the name at 2; reordering the template list
    // moves it.
    QVEnum GetDefinedName() const { return GetChild<2>()->GetIdentifier(); }
};
