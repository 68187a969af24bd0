#pragma once

#include "rules/QVSLIdentifierParser.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLRuleParameterListParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

// A property read: name, optional blanks, an argument list ("foo(1)", "foo ()"). Only the one-
// argument form compiles. Children: [0] the property name, [1] optional blanks, [2] the argument
// list.
class QVSLPropertyExpressionParser
    : public QVSLSequenceParser<QVSLIdentifierParser, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLRuleParameterListParser>
{
public:
    QVSLPropertyExpressionParser();
    ~QVSLPropertyExpressionParser() override;

    QVEnum GetPropertyName() const { return GetChild<0>()->GetIdentifier(); }
    QVSLRuleParameterListParser* GetArguments() const { return GetChild<2>(); }
};
