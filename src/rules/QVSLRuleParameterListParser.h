#pragma once

#include "rules/QVSLCommaSeparatedParametersParser.h"
#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

// "(" zero or more expressions separated by commas ")": the arguments of facts, rule references,
// production calls and property reads. Children: [0] "(", [1] optional blanks, [2] the optional
// expressions, [3] optional blanks, [4] ")".
class QVSLRuleParameterListParser
    : public QVSLSequenceParser<QVSLKeywordParser<openParenKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLOptionalParser<QVSLCommaSeparatedParametersParser>,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLKeywordParser<closeParenKeyword>>
{
public:
    QVSLRuleParameterListParser();
    ~QVSLRuleParameterListParser() override;

    // Number of arguments: the elements of the optional list, 0 when it is absent.
    int32_t GetArgumentCount() const;
    // The argument expression at inIndex (0 <= inIndex < GetArgumentCount()).
    QVSLExpressionParser* GetArgument(int32_t inIndex) const;
};
