#pragma once

#include "rules/evaluation/native/arithmetic/QVSLArithmeticRule.h"

// _mul(a, b, c): a x b = c.
class QVSLMultiplyRule : public QVSLArithmeticRule
{
public:
    QVSLMultiplyRule();
};
