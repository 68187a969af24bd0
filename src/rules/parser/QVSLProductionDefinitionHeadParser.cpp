/*
 * Names the production head sequence "Production Definition Header"; the matching is inherited.
 */
#include "rules/parser/QVSLProductionDefinitionHeadParser.h"

QVSLProductionDefinitionHeadParser::QVSLProductionDefinitionHeadParser()
    : QVSLSequenceParser("Production Definition Header")
{}

QVSLProductionDefinitionHeadParser::~QVSLProductionDefinitionHeadParser() = default;
