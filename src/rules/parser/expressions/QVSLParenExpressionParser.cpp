/*
 * Names the parenthesised sequence for its base; compiling uses GetInner.
 */
#include "rules/parser/expressions/QVSLParenExpressionParser.h"

QVSLParenExpressionParser::QVSLParenExpressionParser() : QVSLSequenceParser("Paren Expression") {}

QVSLParenExpressionParser::~QVSLParenExpressionParser() = default;
