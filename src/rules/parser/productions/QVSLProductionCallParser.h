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

// "produce" Production(arguments): a production called by a production. Children: [0] the keyword,
// [1] blanks, [2] the name, [3] optional blanks, [4] the argument list.
class QVSLProductionCallParser
    : public QVSLSequenceParser<QVSLKeywordParser<productionCallKeyword>, QVSLWhiteSpaceParser, QVSLIdentifierParser,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLRuleParameterListParser>
{
public:
    QVSLProductionCallParser();
    ~QVSLProductionCallParser() override;

    // A production the body calls: the production of the name and argument count ("Production
    // Call <name> is Unknown" when there is none).
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;

    QVEnum GetCalledName() const { return GetChild<2>()->GetIdentifier(); }
    QVSLRuleParameterListParser* GetArguments() const { return GetChild<4>(); }
};
