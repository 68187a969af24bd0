/*
 * Gives the head of a process definition its parser name; the sequence base does the matching.
 */
#include "rules/parser/productions/QVSLProcessDefinitionHeadParser.h"

QVSLProcessDefinitionHeadParser::QVSLProcessDefinitionHeadParser() : QVSLSequenceParser("Process Definition Header") {}

QVSLProcessDefinitionHeadParser::~QVSLProcessDefinitionHeadParser() = default;
