/*
 * Gives the head of a rule definition its parser name for the sequence base.
 */
#include "rules/parser/productions/QVSLRuleDefinitionHeadParser.h"

QVSLRuleDefinitionHeadParser::QVSLRuleDefinitionHeadParser() : QVSLSequenceParser("Rule Definition Header") {}

QVSLRuleDefinitionHeadParser::~QVSLRuleDefinitionHeadParser() = default;
