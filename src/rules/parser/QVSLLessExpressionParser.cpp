/*
 * Names the < sequence "Less Expression"; the matching is inherited.
 */
#include "rules/parser/QVSLLessExpressionParser.h"

QVSLLessExpressionParser::QVSLLessExpressionParser() : QVSLSequenceParser("Less Expression") {}

QVSLLessExpressionParser::~QVSLLessExpressionParser() = default;
