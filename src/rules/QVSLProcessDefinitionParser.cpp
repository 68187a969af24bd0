#include "rules/QVSLProcessDefinitionParser.h"

QVSLProcessDefinitionParser::QVSLProcessDefinitionParser() : QVSLSequenceParser("Process Definition") {}

QVSLProcessDefinitionParser::~QVSLProcessDefinitionParser() = default;
