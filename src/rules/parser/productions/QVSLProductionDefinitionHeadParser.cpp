/*
 * Gives the head of a production definition its parser name; the sequence base does the matching.
 */
#include "rules/parser/productions/QVSLProductionDefinitionHeadParser.h"

QVSLProductionDefinitionHeadParser::QVSLProductionDefinitionHeadParser()
    : QVSLSequenceParser("Production Definition Header")
{}

QVSLProductionDefinitionHeadParser::~QVSLProductionDefinitionHeadParser() = default;
