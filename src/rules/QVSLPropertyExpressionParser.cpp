/*
 * Passes the name "Property Expression" to the sequence base it builds on.
 */
#include "rules/QVSLPropertyExpressionParser.h"

QVSLPropertyExpressionParser::QVSLPropertyExpressionParser() : QVSLSequenceParser("Property Expression") {}

QVSLPropertyExpressionParser::~QVSLPropertyExpressionParser() = default;
