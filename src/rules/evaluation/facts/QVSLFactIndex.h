#pragma once

#include "rules/values/QVSLAtom.h"

#include <cstdint>
#include <vector>

// An index of one rule's stored tuples by the values at a fixed set of argument positions (the
// bound arguments of a query variant). Tuples whose bound values hash alike form one chain in
// insertion order, so a query walks only its candidates and still meets them in the order they
// were stored; the caller compares the values (different values may share a hash).
//
// Tuples are added at the end only; removing one renumbers the later ones, so the owner drops
// its indexes then and builds them again when next asked.
class QVSLFactIndex
{
public:
    QVSLFactIndex(uint32_t inBoundMask, int32_t inArity);

    uint32_t GetBoundMask() const { return mBoundMask; }

    // Chains tuple inTupleIndex (the next index after the last one added) under the hash of
    // its values at the bound positions.
    void Add(int32_t inTupleIndex, const QVSLAtom* inTuple);
    // The first tuple of the chain of inHash, or -1.
    int32_t GetFirst(uint64_t inHash) const;
    // The tuple after inTupleIndex in its chain (a greater index), or -1.
    int32_t GetNext(int32_t inTupleIndex) const { return mNext[static_cast<size_t>(inTupleIndex)]; }

    // A hash that agrees with atom equality: equal atoms hash alike (both zeros alike, vectors
    // by their components, every table alike since tables compare pair by pair).
    static uint64_t HashAtom(const QVSLAtom& inAtom);
    // Folds the hash of the next bound value (in ascending position) into inHash; a chain's
    // hash starts at 0.
    static uint64_t Combine(uint64_t inHash, uint64_t inAtomHash)
    {
        const uint64_t h = (inHash ^ inAtomHash) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }

private:
    // One chain: its hash and its first and last tuple. mHead is -1 in an empty slot.
    struct Slot
    {
        uint64_t mHash = 0;
        int32_t mHead = -1;
        int32_t mTail = -1;
    };

    size_t FindSlot(uint64_t inHash) const;
    void Grow();

    uint32_t mBoundMask;
    int32_t mArity;
    // Open addressing, linear probing; the size is a power of two kept at most half full.
    std::vector<Slot> mSlots;
    size_t mUsed = 0;
    // Per stored tuple: the next tuple of its chain, or -1.
    std::vector<int32_t> mNext;
};
