/*
 * Default construction and destruction; the comma-separated repetition comes from the base class.
 */
#include "rules/QVSLCommaSeparatedParametersParser.h"

QVSLCommaSeparatedParametersParser::QVSLCommaSeparatedParametersParser() = default;

QVSLCommaSeparatedParametersParser::~QVSLCommaSeparatedParametersParser() = default;
