#pragma once

#include "rules/evaluation/native/arithmetic/QVSLArithmeticRule.h"

// _div(a, b, c): a / b = c (a division by zero gives an infinity or a NaN, not an error).
class QVSLDivideRule : public QVSLArithmeticRule
{
public:
    QVSLDivideRule();
};
