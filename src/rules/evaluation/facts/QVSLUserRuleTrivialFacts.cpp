/*
 * Keeps the tuples end to end in mAtoms, tuple i starting at i * mArity, and builds hash indexes
 * over them on request. AddFact extends the existing indexes in place, while RemoveFact and Clear
 * drop them, because their chains name tuples by position.
 */
#include "rules/evaluation/facts/QVSLUserRuleTrivialFacts.h"

#include "rules/program/QVSLUserRule.h"
#include "rules/values/QVSLAtomsEqual.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <utility>

QVSLUserRuleTrivialFacts::QVSLUserRuleTrivialFacts(QVSLUserRule* inRule)
    : mpRule(inRule), mArity(inRule->GetParameterCount() > 0 ? inRule->GetParameterCount() : 0)
{
}

bool QVSLUserRuleTrivialFacts::AddFact(const QVArray<QVSLAtom>& inTuple)
{
    if (inTuple.GetCount() != mpRule->GetParameterCount())
    {
        QV_REPORT_ERROR(QVString("Fact ") + mpRule->GetName().c_str() + " requires " + mpRule->GetParameterCount() +
                        " parameters, but " + inTuple.GetCount() + " were given; the fact is not stored.");
        return false;
    }
    mAtoms.AddRange(inTuple.GetItems(), inTuple.GetCount());
    // The atoms must already be appended here, and mCount is still the new tuple's position, not
    // yet the new total.
    for (const std::unique_ptr<QVSLFactIndex>& index : mIndexes)
        index->Add(mCount, GetTuple(mCount));
    ++mCount;
    return true;
}

void QVSLUserRuleTrivialFacts::RemoveFact(const QVArray<QVSLAtom>& inTuple)
{
    const int32_t count = inTuple.GetCount();
    // A longer tuple would read past the stored one. A shorter one is matched as a prefix, so an
    // empty one removes the first tuple.
    if (count > mArity)
        return;
    for (int32_t i = 0; i < mCount; ++i)
    {
        const QVSLAtom* stored = GetTuple(i);
        bool equal = true;
        for (int32_t j = 0; j < count && equal; ++j)
            equal = QVSLAtomsEqual(stored[j], inTuple[j]);
        if (!equal)
            continue;
        // Close the gap: the later tuples move up by one.
        const int32_t first = i * mArity;
        const int32_t total = mAtoms.GetCount();
        // With arity 2 and four tuples, removing tuple 1 moves atoms 4 to 7 down to 2 to 5 and
        // leaves six atoms.
        for (int32_t j = first; j + mArity < total; ++j)
            mAtoms[j] = std::move(mAtoms[j + mArity]);
        mAtoms.SetCount(total - mArity);
        --mCount;
        DropIndexes();
        return;
    }
}

void QVSLUserRuleTrivialFacts::ForEach(QVSLFactCallback inCallback) const
{
    QVArray<QVSLAtom> tuple;
    const int32_t count = mCount;
    // The second test ends the walk when a callback has removed facts and fewer tuples are left
    // than at the start.
    for (int32_t i = 0; i < count && i < mCount; ++i)
    {
        tuple.Reset();
        tuple.AddRange(GetTuple(i), mArity);
        if (inCallback(tuple) == QVSL_STOP)
            return;
    }
}

void QVSLUserRuleTrivialFacts::Clear()
{
    mAtoms.Clear();
    mCount = 0;
    DropIndexes();
}

void QVSLUserRuleTrivialFacts::DropIndexes()
{
    mIndexes.clear();
    ++mLayoutVersion;
}

const QVSLFactIndex* QVSLUserRuleTrivialFacts::FindIndex(uint32_t inBoundMask) const
{
    // With mask 0 every tuple would hash to 0 and share one chain, which is no better than a scan.
    if (mCount < QV_INDEX_MIN_COUNT || inBoundMask == 0)
        return nullptr;
    for (const std::unique_ptr<QVSLFactIndex>& index : mIndexes)
    {
        if (index->GetBoundMask() == inBoundMask)
            return index.get();
    }
    auto index = std::make_unique<QVSLFactIndex>(inBoundMask, mArity);
    for (int32_t i = 0; i < mCount; ++i)
        index->Add(i, GetTuple(i));
    mIndexes.push_back(std::move(index));
    return mIndexes.back().get();
}
