#pragma once

#include "rules/evaluation/facts/QVSLFact.h"
#include "rules/evaluation/facts/QVSLFactChange.h"
#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>

// One definition of a production while the production runs: what it would apply if chosen.
struct QVSLProductionCandidate
{
    // The definition produced at least one solution.
    bool mValid = false;
    // The definition's priority, or -1.0 when it produced nothing.
    double mPriority = 0.0;
    double mWeight = 0.0;
    // The child seed drawn for this candidate.
    int32_t mSeed = 0;
    // The concept atoms the definition created.
    QVArray<QVSLAtom> mNewConcepts;
    // Facts to assert if this candidate is chosen.
    QVArray<QVSLFactChange> mFacts;
    // Productions to queue if this candidate is chosen.
    QVArray<QVSLFact> mProductionCalls;
};
