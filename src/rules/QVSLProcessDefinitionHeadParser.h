/*
 * Describes the head of a process definition as a sequence of seven children, from the keyword to
 * the closing parenthesis. Between the parentheses the sequence has room for blanks alone, so
 * "process Run( )" fits and "process Run(a)" does not.
 */
#pragma once

#include "rules/QVSLIdentifierParser.h"
#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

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

    // The name is at index 2, after the keyword and the blanks, which are required here, unlike
    // those around the parentheses.
    QVEnum GetDefinedName() const { return GetChild<2>()->GetIdentifier(); }
};
