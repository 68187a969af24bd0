/*
 * Passes the name "Subtract Expression" to the sequence base it builds on.
 */
#include "rules/QVSLSubtractExpressionParser.h"

QVSLSubtractExpressionParser::QVSLSubtractExpressionParser() : QVSLSequenceParser("Subtract Expression") {}

QVSLSubtractExpressionParser::~QVSLSubtractExpressionParser() = default;
