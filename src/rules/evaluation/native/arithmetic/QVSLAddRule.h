#pragma once

#include "rules/evaluation/native/arithmetic/QVSLArithmeticRule.h"

// _add(a, b, c): a + b = c.
class QVSLAddRule : public QVSLArithmeticRule
{
public:
    QVSLAddRule();
};
