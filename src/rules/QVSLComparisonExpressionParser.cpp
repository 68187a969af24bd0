/*
 * Default construction and destruction; the choice between operators comes from the base class.
 */
#include "rules/QVSLComparisonExpressionParser.h"

QVSLComparisonExpressionParser::QVSLComparisonExpressionParser() = default;

QVSLComparisonExpressionParser::~QVSLComparisonExpressionParser() = default;
