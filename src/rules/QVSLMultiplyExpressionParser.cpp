/*
 * Sets up the product node, passing "Multiply Expression" to its sequence base.
 */
#include "rules/QVSLMultiplyExpressionParser.h"

QVSLMultiplyExpressionParser::QVSLMultiplyExpressionParser() : QVSLSequenceParser("Multiply Expression") {}

QVSLMultiplyExpressionParser::~QVSLMultiplyExpressionParser() = default;
