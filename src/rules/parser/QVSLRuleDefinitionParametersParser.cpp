/*
 * Gives the list of head parameters its name, "Rule Definition Parameters"; the matching is
 * inherited.
 */
#include "rules/parser/QVSLRuleDefinitionParametersParser.h"

QVSLRuleDefinitionParametersParser::QVSLRuleDefinitionParametersParser()
    : QVSLMultiplesOfParser("Rule Definition Parameters")
{}

QVSLRuleDefinitionParametersParser::~QVSLRuleDefinitionParametersParser() = default;
