/*
 * Holds the defaulted constructor and destructor of the argument list parser.
 */
#include "rules/parser/QVSLCommaSeparatedParametersParser.h"

QVSLCommaSeparatedParametersParser::QVSLCommaSeparatedParametersParser() = default;

QVSLCommaSeparatedParametersParser::~QVSLCommaSeparatedParametersParser() = default;
