#pragma once

#include "rules/evaluation/native/QVSLNativeRule.h"

// _equals(a, b): a equals b (atom equality of the resolved arguments). Variant 0 tests it;
// variants 1 and 2 bind the free side to the other. As a fact on a concept it sets the
// concept's value, and retracting it clears the value.
class QVSLEqualsRule : public QVSLNativeRule
{
public:
    QVSLEqualsRule();

    int32_t Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation) override;
    // Two atoms, the first a concept: the concept's value becomes the second atom, resolved.
    bool AssertFact(QVArray<QVSLAtom> inAtoms) override;
    // Two atoms, the first a concept: the concept's value becomes nil.
    void RetractFact(QVArray<QVSLAtom> inAtoms) override;
};
