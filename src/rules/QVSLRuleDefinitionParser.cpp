#include "rules/QVSLRuleDefinitionParser.h"

QVSLRuleDefinitionParser::QVSLRuleDefinitionParser() : QVSLSequenceParser("Rule Definition") {}

QVSLRuleDefinitionParser::~QVSLRuleDefinitionParser() = default;
