#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/productions/QVSLRuleParameterListParser.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// "let" Rule(arguments): a fact about a rule; the parentheses are required. Children: [0] the
// keyword, [1] blanks, [2] the name, [3] optional blanks, [4] the argument list.
class QVSLFactParser
    : public QVSLSequenceParser<QVSLKeywordParser<letKeyword>, QVSLWhiteSpaceParser, QVSLIdentifierParser,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLRuleParameterListParser>
{
public:
    QVSLFactParser();
    ~QVSLFactParser() override;

    // A fact the body asserts: the rule of the name and argument count (user rules, then native
    // ones), or for a property with two arguments a fact of "_at" (object, property name, value).
    // Reports "Rule <name> is Unknown" or "Reference to Property <name> has wrong number of
    // parameters"; false also when an argument does not compile.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;

    QVEnum GetCalledName() const { return GetChild<2>()->GetIdentifier(); }
    QVSLRuleParameterListParser* GetArguments() const { return GetChild<4>(); }
};
