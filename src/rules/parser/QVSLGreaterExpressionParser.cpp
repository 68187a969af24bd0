/*
 * Names the > sequence "Greater Expression"; the matching is inherited.
 */
#include "rules/parser/QVSLGreaterExpressionParser.h"

QVSLGreaterExpressionParser::QVSLGreaterExpressionParser() : QVSLSequenceParser("Greater Expression") {}

QVSLGreaterExpressionParser::~QVSLGreaterExpressionParser() = default;
