/*
 * Names the >= sequence "GreaterEqual Expression"; the matching is inherited from the sequence.
 */
#include "rules/parser/QVSLGreaterEqualExpressionParser.h"

QVSLGreaterEqualExpressionParser::QVSLGreaterEqualExpressionParser() : QVSLSequenceParser("GreaterEqual Expression") {}

QVSLGreaterEqualExpressionParser::~QVSLGreaterEqualExpressionParser() = default;
