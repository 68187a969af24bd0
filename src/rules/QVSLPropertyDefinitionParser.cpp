/*
 * Passes the name "Property Definition" to the sequence base it builds on.
 */
#include "rules/QVSLPropertyDefinitionParser.h"

QVSLPropertyDefinitionParser::QVSLPropertyDefinitionParser() : QVSLSequenceParser("Property Definition") {}

QVSLPropertyDefinitionParser::~QVSLPropertyDefinitionParser() = default;
