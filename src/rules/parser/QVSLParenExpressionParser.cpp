/*
 * Names the parenthesis sequence "Paren Expression"; the matching is inherited.
 */
#include "rules/parser/QVSLParenExpressionParser.h"

QVSLParenExpressionParser::QVSLParenExpressionParser() : QVSLSequenceParser("Paren Expression") {}

QVSLParenExpressionParser::~QVSLParenExpressionParser() = default;
