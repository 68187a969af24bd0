#pragma once

#include "rules/evaluation/native/QVSLNativeRule.h"

// _notequals(a, b): a does not equal b (atom equality of the resolved arguments); variant 0 only.
class QVSLNotEqualsRule : public QVSLNativeRule
{
public:
    QVSLNotEqualsRule();

    int32_t Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation) override;
};
