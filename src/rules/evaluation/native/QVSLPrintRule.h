#pragma once

#include "rules/evaluation/native/QVSLNativeRule.h"

// Print(a, ...): writes its arguments as they are (a concept as its name and value) to the
// debugger output, separated by ", ", and succeeds once. The three Print rules differ only in
// their parameter count.
class QVSLPrintRule : public QVSLNativeRule
{
public:
    int32_t Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation) override;

protected:
    explicit QVSLPrintRule(int32_t inParameterCount);
};
