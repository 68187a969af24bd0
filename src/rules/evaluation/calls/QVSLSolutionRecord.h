#pragma once

#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVArray.h"

// The argument tuples a query or production has already reported, so that later definitions
// and the stored facts do not report the same values again. Kept for one call only.
class QVSLSolutionRecord
{
public:
    // Whether a recorded tuple equals the given one element by element (atom equality, so a
    // NaN never repeats).
    bool Contains(const QVArray<QVSLAtom>& inTuple) const;
    void Add(const QVArray<QVSLAtom>& inTuple) { mTuples.Add(inTuple); }
    int32_t GetCount() const { return mTuples.GetCount(); }

private:
    QVArray<QVArray<QVSLAtom>> mTuples;
};
