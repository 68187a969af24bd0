#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/productions/QVSLRuleParameterListParser.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// Rule(arguments): a condition that the named rule holds. Children: [0] the rule name, [1]
// optional blanks, [2] the argument list.
class QVSLRuleReferenceParser
    : public QVSLSequenceParser<QVSLIdentifierParser, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLRuleParameterListParser>
{
public:
    QVSLRuleReferenceParser();
    ~QVSLRuleReferenceParser() override;

    // A condition of the body: found and reported like a fact, added as a statement with the
    // node's place in the file.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;

    QVEnum GetCalledName() const { return GetChild<0>()->GetIdentifier(); }
    QVSLRuleParameterListParser* GetArguments() const { return GetChild<2>(); }
};
