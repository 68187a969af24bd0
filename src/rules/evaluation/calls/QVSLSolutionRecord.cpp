/*
 * Searches the recorded tuples one after another, so a lookup costs more as the record grows.
 */
#include "rules/evaluation/calls/QVSLSolutionRecord.h"

#include "rules/values/QVSLAtomsEqual.h"

bool QVSLSolutionRecord::Contains(const QVArray<QVSLAtom>& inTuple) const
{
    for (const QVArray<QVSLAtom>& stored : mTuples)
    {
        // Besides ruling out a match, this keeps the element loop within both tuples.
        if (stored.GetCount() != inTuple.GetCount())
            continue;
        bool equal = true;
        for (int32_t i = 0; i < stored.GetCount() && equal; ++i)
            equal = QVSLAtomsEqual(stored[i], inTuple[i]);
        if (equal)
            return true;
    }
    return false;
}
