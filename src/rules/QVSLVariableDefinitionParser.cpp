/*
 * Passes the name "Variable Definition" to the sequence base it builds on.
 */
#include "rules/QVSLVariableDefinitionParser.h"

QVSLVariableDefinitionParser::QVSLVariableDefinitionParser() : QVSLSequenceParser("Variable Definition") {}

QVSLVariableDefinitionParser::~QVSLVariableDefinitionParser() = default;
