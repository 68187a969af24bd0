/*
 * Default construction and destruction; the choice of alternative comes from the base class.
 */
#include "rules/QVSLMultiplicativeExpressionParser.h"

QVSLMultiplicativeExpressionParser::QVSLMultiplicativeExpressionParser() = default;

QVSLMultiplicativeExpressionParser::~QVSLMultiplicativeExpressionParser() = default;
