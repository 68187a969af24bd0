/*
 * Supplies the <= test on two numbers, so equal sides such as 3 and 3 pass.
 */
#pragma once

#include "rules/evaluation/native/comparison/QVSLComparisonRule.h"

// _lessequal(a, b): a <= b.
class QVSLLessEqualThanRule : public QVSLComparisonRule
{
public:
    QVSLLessEqualThanRule() : QVSLComparisonRule("_lessequal", [](double inA, double inB) { return inA <= inB; }) {}
};
