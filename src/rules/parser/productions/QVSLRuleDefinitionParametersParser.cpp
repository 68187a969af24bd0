/*
 * Gives the comma-separated parameter names of a head their parser name.
 */
#include "rules/parser/productions/QVSLRuleDefinitionParametersParser.h"

QVSLRuleDefinitionParametersParser::QVSLRuleDefinitionParametersParser()
    : QVSLMultiplesOfParser("Rule Definition Parameters")
{}

QVSLRuleDefinitionParametersParser::~QVSLRuleDefinitionParametersParser() = default;
