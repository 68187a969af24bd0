#pragma once

#include "rules/evaluation/facts/QVSLFactIndex.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLCallbacks.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class QVSLUserRule;

// The stored facts of one user rule, in the order they were added; the answers of a rule whose
// definition has no body. Shared by the program and every compiled variant of the rule.
//
// Every stored tuple has the rule's parameter count, so the tuples lie back to back in one
// array. A query with bound arguments asks for an index on their positions (built on first
// use, kept up to date as facts are added, dropped when one is removed); small stores are
// scanned instead.
class QVSLUserRuleTrivialFacts : public QVRefObject
{
public:
    explicit QVSLUserRuleTrivialFacts(QVSLUserRule* inRule);

    QVSLUserRule* GetRule() const { return mpRule; }
    // The rule's parameter count: the length of every tuple.
    int32_t GetArity() const { return mArity; }
    // Number of stored tuples.
    int32_t GetCount() const { return mCount; }
    // The atoms of tuple inIndex (GetArity of them); valid until the facts next change.
    const QVSLAtom* GetTuple(int32_t inIndex) const { return mAtoms.GetItems() + inIndex * mArity; }

    // Appends a copy of the tuple; duplicates are allowed. A tuple whose count differs from the
    // rule's parameter count is reported and refused (false): it could never match, and
    // matching would read past the rule's arguments.
    bool AddFact(const QVArray<QVSLAtom>& inTuple);
    // Removes the first stored tuple whose first n elements equal the n given ones (atom
    // equality); the others keep their order. Nothing happens when none matches.
    void RemoveFact(const QVArray<QVSLAtom>& inTuple);
    // Calls the callback with a copy of each stored tuple in order, stopping after QVSL_STOP.
    // The callback may add or remove facts: the walk goes on by position and never goes past
    // the tuples there were when it began.
    void ForEach(QVSLFactCallback inCallback) const;
    // Forgets every fact.
    void Clear();

    // The index on the positions of inBoundMask (not 0), built on first use; null while the
    // store is small enough that a scan is faster. Valid until GetLayoutVersion changes.
    const QVSLFactIndex* FindIndex(uint32_t inBoundMask) const;
    // Changes whenever stored tuples move to other positions (a removal, Clear); adding facts
    // keeps it.
    uint64_t GetLayoutVersion() const { return mLayoutVersion; }

private:
    // Stores of fewer tuples are scanned rather than indexed.
    static constexpr int32_t QV_INDEX_MIN_COUNT = 8;

    void DropIndexes();

    QVSLUserRule* mpRule;
    int32_t mArity;
    int32_t mCount = 0;
    QVArray<QVSLAtom> mAtoms;
    uint64_t mLayoutVersion = 0;
    // Built lazily by const queries; each index stays at one address until dropped.
    mutable std::vector<std::unique_ptr<QVSLFactIndex>> mIndexes;
};
