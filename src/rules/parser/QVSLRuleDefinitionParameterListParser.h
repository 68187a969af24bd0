#pragma once

#include "rules/parser/QVSLKeywordParser.h"
#include "rules/parser/QVSLKeywords.h"
#include "rules/parser/QVSLOptionalParser.h"
#include "rules/parser/QVSLRuleDefinitionParametersParser.h"
#include "rules/parser/QVSLSequenceParser.h"
#include "rules/parser/QVSLWhiteSpaceParser.h"
#include "runtime/QVArray.h"
#include "runtime/QVEnum.h"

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
