#include "rules/QVSLAdditiveExpressionParser.h"

QVSLAdditiveExpressionParser::QVSLAdditiveExpressionParser() = default;

QVSLAdditiveExpressionParser::~QVSLAdditiveExpressionParser() = default;
