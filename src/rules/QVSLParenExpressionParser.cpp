/*
 * Sets up the parentheses node, passing "Paren Expression" to its sequence base.
 */
#include "rules/QVSLParenExpressionParser.h"

QVSLParenExpressionParser::QVSLParenExpressionParser() : QVSLSequenceParser("Paren Expression") {}

QVSLParenExpressionParser::~QVSLParenExpressionParser() = default;
