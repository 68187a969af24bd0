/*
 * Passes the name "Rule Reference" to the sequence base it builds on.
 */
#include "rules/QVSLRuleReferenceParser.h"

QVSLRuleReferenceParser::QVSLRuleReferenceParser() : QVSLSequenceParser("Rule Reference") {}

QVSLRuleReferenceParser::~QVSLRuleReferenceParser() = default;
