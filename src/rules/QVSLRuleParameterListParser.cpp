/*
 * Answers the number of parsed arguments and each argument by position, both read from the
 * optional expression list.
 */
#include "rules/QVSLRuleParameterListParser.h"

QVSLRuleParameterListParser::QVSLRuleParameterListParser() : QVSLSequenceParser("Rule Parameter List") {}

QVSLRuleParameterListParser::~QVSLRuleParameterListParser() = default;

int32_t QVSLRuleParameterListParser::GetArgumentCount() const
{
    return GetChild<2>()->IsPresent() ? GetChild<2>()->GetChild()->GetElementCount() : 0;
}

QVSLExpressionParser* QVSLRuleParameterListParser::GetArgument(int32_t inIndex) const
{
    // Reads the list without testing for it, so after "()" no index is valid.
    return GetChild<2>()->GetChild()->GetElement(inIndex);
}
