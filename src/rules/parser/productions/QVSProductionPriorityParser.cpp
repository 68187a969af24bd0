/*
 * Turns a parsed priority line into the priority of the rule definition being compiled. Compile
 * first checks that a number alternative was chosen, then GetNumber reads that alternative and
 * widens it to double.
 */
#include "rules/parser/productions/QVSProductionPriorityParser.h"

#include "rules/program/QVSLUserRuleDef.h"

QVSProductionPriorityParser::QVSProductionPriorityParser() : QVSLSequenceParser("Production Priority Definition") {}

QVSProductionPriorityParser::~QVSProductionPriorityParser() = default;

double QVSProductionPriorityParser::GetNumber() const
{
    const QVSLAnyOfParser<QVSLFloatParser, QVSLIntParser>* number = GetChild<2>();
    switch (number->GetChosen())
    {
    case 0:
        return number->GetChild<0>()->GetValue();
    case 1:
        return number->GetChild<1>()->GetValue();
    default:
        return 0.0;
    }
}

bool QVSProductionPriorityParser::Compile(QVSL&, QVSLUserRuleDef& ioDefinition, QVSLRuleScope&) const
{
    const int32_t chosen = GetChild<2>()->GetChosen();
    // Tested before GetNumber, whose 0.0 for "nothing chosen" would otherwise be stored as a real
    // priority.
    if (chosen != 0 && chosen != 1)
        return false;
    ioDefinition.SetPriority(GetNumber());
    return true;
}
