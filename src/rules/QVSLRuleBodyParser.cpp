/*
 * Passes the name "Rule Body" to the repetition base it builds on.
 */
#include "rules/QVSLRuleBodyParser.h"

QVSLRuleBodyParser::QVSLRuleBodyParser() : QVSLMultiplesOfParser("Rule Body") {}

QVSLRuleBodyParser::~QVSLRuleBodyParser() = default;
