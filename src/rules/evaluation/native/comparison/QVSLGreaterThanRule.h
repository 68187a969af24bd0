/*
 * Supplies the strict > test on two numbers: 4 and 3 pass, 3 and 3 fail.
 */
#pragma once

#include "rules/evaluation/native/comparison/QVSLComparisonRule.h"

// _greater(a, b): a > b.
class QVSLGreaterThanRule : public QVSLComparisonRule
{
public:
    QVSLGreaterThanRule() : QVSLComparisonRule("_greater", [](double inA, double inB) { return inA > inB; }) {}
};
