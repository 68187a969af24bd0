/*
 * Supplies the strict < test on two numbers: 2 and 3 pass, 3 and 3 fail.
 */
#pragma once

#include "rules/evaluation/native/comparison/QVSLComparisonRule.h"

// _less(a, b): a < b.
class QVSLLessThanRule : public QVSLComparisonRule
{
public:
    QVSLLessThanRule() : QVSLComparisonRule("_less", [](double inA, double inB) { return inA < inB; }) {}
};
