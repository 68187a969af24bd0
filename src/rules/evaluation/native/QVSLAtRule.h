#pragma once

#include "rules/evaluation/native/QVSLNativeRule.h"

// _at(table, key, value): the table holds value under key (an absent key holds nil). Variant 0
// tests it, variant 4 reads the value, variant 6 visits every pair. As a fact on a concept it
// stores the pair in the concept's table (making the table when the concept holds nil).
//
// A first argument that is not a table is reported by the typed read ("Not a table") and gives
// no solution.
class QVSLAtRule : public QVSLNativeRule
{
public:
    QVSLAtRule();

    // Variant 6 answers the number of pairs visited; the others 1 or 0.
    int32_t Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation) override;
    // Three atoms, the first a concept holding nil or a table: stores the third atom resolved
    // under the second resolved. False (nothing changed) otherwise.
    bool AssertFact(QVArray<QVSLAtom> inAtoms) override;
    // Three atoms, the first a concept holding a table: erases the pair under the second atom
    // resolved when its value equals the third atom as given.
    void RetractFact(QVArray<QVSLAtom> inAtoms) override;
};
