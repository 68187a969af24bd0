#pragma once

#include "rules/evaluation/native/QVSLNativeRule.h"

// The common form of the four numeric comparisons (variant 0 only). Each argument is resolved
// twice (a concept holding a concept is followed one step further) and read as a number; a NaN
// makes every comparison false. An argument that is not a number is reported by the typed read
// ("Not a number") and gives no solution.
class QVSLComparisonRule : public QVSLNativeRule
{
public:
    int32_t Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation) override;

protected:
    using Relation = bool (*)(double inA, double inB);

    QVSLComparisonRule(const char* inName, Relation inHolds);

private:
    Relation mpHolds;
};
