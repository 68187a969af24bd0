/*
 * Names the rule head sequence "Rule Definition Header"; the matching is inherited.
 */
#include "rules/parser/QVSLRuleDefinitionHeadParser.h"

QVSLRuleDefinitionHeadParser::QVSLRuleDefinitionHeadParser() : QVSLSequenceParser("Rule Definition Header") {}

QVSLRuleDefinitionHeadParser::~QVSLRuleDefinitionHeadParser() = default;
