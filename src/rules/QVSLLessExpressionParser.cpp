/*
 * Sets up the "<" node, passing "Less Expression" to its sequence base.
 */
#include "rules/QVSLLessExpressionParser.h"

QVSLLessExpressionParser::QVSLLessExpressionParser() : QVSLSequenceParser("Less Expression") {}

QVSLLessExpressionParser::~QVSLLessExpressionParser() = default;
