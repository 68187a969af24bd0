/*
 * Passes the name "Production Definition" to the sequence base it builds on.
 */
#include "rules/QVSLProductionDefinitionParser.h"

QVSLProductionDefinitionParser::QVSLProductionDefinitionParser() : QVSLSequenceParser("Production Definition") {}

QVSLProductionDefinitionParser::~QVSLProductionDefinitionParser() = default;
