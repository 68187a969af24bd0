/*
 * Sets up the quotient node, passing "Divide Expression" to its sequence base.
 */
#include "rules/QVSLDivideExpressionParser.h"

QVSLDivideExpressionParser::QVSLDivideExpressionParser() : QVSLSequenceParser("Divide Expression") {}

QVSLDivideExpressionParser::~QVSLDivideExpressionParser() = default;
