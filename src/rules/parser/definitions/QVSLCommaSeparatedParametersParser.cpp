/*
 * Defines only construction and destruction; the QVSLMultiplesOfParser base does the parsing.
 */
#include "rules/parser/definitions/QVSLCommaSeparatedParametersParser.h"

QVSLCommaSeparatedParametersParser::QVSLCommaSeparatedParametersParser() = default;

QVSLCommaSeparatedParametersParser::~QVSLCommaSeparatedParametersParser() = default;
