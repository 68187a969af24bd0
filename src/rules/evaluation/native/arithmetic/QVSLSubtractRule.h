#pragma once

#include "rules/evaluation/native/arithmetic/QVSLArithmeticRule.h"

// _sub(a, b, c): a - b = c.
class QVSLSubtractRule : public QVSLArithmeticRule
{
public:
    QVSLSubtractRule();
};
