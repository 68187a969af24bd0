/*
 * Supplies the >= test on two numbers, so equal sides such as 3 and 3 pass.
 */
#pragma once

#include "rules/evaluation/native/comparison/QVSLComparisonRule.h"

// _greaterequal(a, b): a >= b.
class QVSLGreaterEqualThanRule : public QVSLComparisonRule
{
public:
    QVSLGreaterEqualThanRule() : QVSLComparisonRule("_greaterequal", [](double inA, double inB) { return inA >= inB; })
    {
    }
};
