#pragma once

#include "rules/evaluation/QVSLArithmeticRule.h"

// _add(a, b, c): a + b = c.
class QVSLAddRule : public QVSLArithmeticRule
{
public:
    QVSLAddRule();
};
