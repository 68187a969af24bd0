/*
 * Names the "<=" sequence for its base; QVSLComparisonExpressionParser generates its code.
 */
#include "rules/parser/expressions/QVSLLessEqualExpressionParser.h"

QVSLLessEqualExpressionParser::QVSLLessEqualExpressionParser() : QVSLSequenceParser("LessEqual Expression") {}

QVSLLessEqualExpressionParser::~QVSLLessEqualExpressionParser() = default;
