/*
 * Sets up the process head node, passing "Process Definition Header" to its sequence base.
 */
#include "rules/QVSLProcessDefinitionHeadParser.h"

QVSLProcessDefinitionHeadParser::QVSLProcessDefinitionHeadParser() : QVSLSequenceParser("Process Definition Header") {}

QVSLProcessDefinitionHeadParser::~QVSLProcessDefinitionHeadParser() = default;
