/*
 * Names the ">" sequence for its base; QVSLComparisonExpressionParser compiles it.
 */
#include "rules/parser/expressions/QVSLGreaterExpressionParser.h"

QVSLGreaterExpressionParser::QVSLGreaterExpressionParser() : QVSLSequenceParser("Greater Expression") {}

QVSLGreaterExpressionParser::~QVSLGreaterExpressionParser() = default;
