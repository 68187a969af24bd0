/*
 * Reads the parameter names out of a parsed head; their number helps select the rule or production
 * being defined.
 */
#include "rules/parser/productions/QVSLRuleDefinitionParameterListParser.h"

QVSLRuleDefinitionParameterListParser::QVSLRuleDefinitionParameterListParser()
    : QVSLSequenceParser("Rule Definition Parameter List")
{}

QVSLRuleDefinitionParameterListParser::~QVSLRuleDefinitionParameterListParser() = default;

QVArray<QVEnum> QVSLRuleDefinitionParameterListParser::GetParameterNames() const
{
    QVArray<QVEnum> names;
    // With empty parentheses the optional names are absent and have no child to walk; "(a, b)"
    // gives a, then b.
    if (GetChild<2>()->IsPresent())
    {
        GetChild<2>()->GetChild()->ForEachElement([&names](QVSLIdentifierParser* inName) {
            names.Add(inName->GetIdentifier());
            return true;
        });
    }
    return names;
}
