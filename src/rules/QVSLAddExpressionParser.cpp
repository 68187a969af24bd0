/*
 * Sets up the sum node, passing "Add Expression" to its sequence base.
 */
#include "rules/QVSLAddExpressionParser.h"

QVSLAddExpressionParser::QVSLAddExpressionParser() : QVSLSequenceParser("Add Expression") {}

QVSLAddExpressionParser::~QVSLAddExpressionParser() = default;
