#pragma once

#include "rules/QVSLIdentifierParser.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLRuleParameterListParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

// Rule(arguments): a condition that the named rule holds. Children: [0] the rule name, [1]
// optional blanks, [2] the argument list.
class QVSLRuleReferenceParser
    : public QVSLSequenceParser<QVSLIdentifierParser, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLRuleParameterListParser>
{
public:
    QVSLRuleReferenceParser();
    ~QVSLRuleReferenceParser() override;

    QVEnum GetCalledName() const { return GetChild<0>()->GetIdentifier(); }
    QVSLRuleParameterListParser* GetArguments() const { return GetChild<2>(); }
};
