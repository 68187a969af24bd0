#pragma once

#include "rules/QVSLIdentifierParser.h"
#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLRuleParameterListParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

// "let" Rule(arguments): a fact about a rule; the parentheses are required. Children: [0] the
// keyword, [1] blanks, [2] the name, [3] optional blanks, [4] the argument list.
class QVSLFactParser
    : public QVSLSequenceParser<QVSLKeywordParser<letKeyword>, QVSLWhiteSpaceParser, QVSLIdentifierParser,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLRuleParameterListParser>
{
public:
    QVSLFactParser();
    ~QVSLFactParser() override;

    QVEnum GetCalledName() const { return GetChild<2>()->GetIdentifier(); }
    QVSLRuleParameterListParser* GetArguments() const { return GetChild<4>(); }
};
