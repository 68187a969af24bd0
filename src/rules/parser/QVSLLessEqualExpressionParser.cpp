/*
 * Names the <= sequence "LessEqual Expression"; the matching is inherited.
 */
#include "rules/parser/QVSLLessEqualExpressionParser.h"

QVSLLessEqualExpressionParser::QVSLLessEqualExpressionParser() : QVSLSequenceParser("LessEqual Expression") {}

QVSLLessEqualExpressionParser::~QVSLLessEqualExpressionParser() = default;
