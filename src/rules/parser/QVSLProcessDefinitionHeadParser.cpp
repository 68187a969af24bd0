/*
 * Names the process head sequence "Process Definition Header"; the matching is inherited.
 */
#include "rules/parser/QVSLProcessDefinitionHeadParser.h"

QVSLProcessDefinitionHeadParser::QVSLProcessDefinitionHeadParser() : QVSLSequenceParser("Process Definition Header") {}

QVSLProcessDefinitionHeadParser::~QVSLProcessDefinitionHeadParser() = default;
