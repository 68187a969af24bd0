/*
 * Names the ">=" sequence for its base; QVSLComparisonExpressionParser generates its code.
 */
#include "rules/parser/expressions/QVSLGreaterEqualExpressionParser.h"

QVSLGreaterEqualExpressionParser::QVSLGreaterEqualExpressionParser() : QVSLSequenceParser("GreaterEqual Expression") {}

QVSLGreaterEqualExpressionParser::~QVSLGreaterEqualExpressionParser() = default;
