/*
 * Sets up the ">" node, passing "Greater Expression" to its sequence base.
 */
#include "rules/QVSLGreaterExpressionParser.h"

QVSLGreaterExpressionParser::QVSLGreaterExpressionParser() : QVSLSequenceParser("Greater Expression") {}

QVSLGreaterExpressionParser::~QVSLGreaterExpressionParser() = default;
