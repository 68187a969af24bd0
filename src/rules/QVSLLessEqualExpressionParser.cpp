/*
 * Sets up the "<=" node, passing "LessEqual Expression" to its sequence base.
 */
#include "rules/QVSLLessEqualExpressionParser.h"

QVSLLessEqualExpressionParser::QVSLLessEqualExpressionParser() : QVSLSequenceParser("LessEqual Expression") {}

QVSLLessEqualExpressionParser::~QVSLLessEqualExpressionParser() = default;
