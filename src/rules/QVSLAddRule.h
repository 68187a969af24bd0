#pragma once

#include "rules/QVSLArithmeticRule.h"

// _add(a, b, c): a + b = c.
class QVSLAddRule : public QVSLArithmeticRule
{
public:
    QVSLAddRule();
};
