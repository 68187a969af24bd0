#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/productions/QVSLRuleDefinitionParametersParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"

// "(" zero or more names separated by commas ")" of a rule or production head; no trailing comma.
// Children: [0] "(", [1] optional blanks, [2] the optional names, [3] optional blanks, [4] ")".
class QVSLRuleDefinitionParameterListParser
    : public QVSLSequenceParser<QVSLKeywordParser<openParenKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLOptionalParser<QVSLRuleDefinitionParametersParser>,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLKeywordParser<closeParenKeyword>>
{
public:
    QVSLRuleDefinitionParameterListParser();
    ~QVSLRuleDefinitionParameterListParser() override;

    // The parameter names in order; empty when the parentheses hold none.
    QVArray<QVEnum> GetParameterNames() const;
};
