/*
 * Names the "<" sequence for its base; QVSLComparisonExpressionParser compiles it.
 */
#include "rules/parser/expressions/QVSLLessExpressionParser.h"

QVSLLessExpressionParser::QVSLLessExpressionParser() : QVSLSequenceParser("Less Expression") {}

QVSLLessExpressionParser::~QVSLLessExpressionParser() = default;
