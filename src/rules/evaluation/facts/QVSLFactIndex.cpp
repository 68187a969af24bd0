/*
 * Groups tuple numbers by a hash of their bound values, so a lookup costs one probe and a walk
 * along one chain. A slot holds the two ends of its chain, and mNext links the tuples between them
 * by number. A query must fold its bound values with HashAtom and Combine in the same ascending
 * order as Add, or GetFirst looks for another chain.
 */
#include "rules/evaluation/facts/QVSLFactIndex.h"

#include <bit>

QVSLFactIndex::QVSLFactIndex(uint32_t inBoundMask, int32_t inArity)
    : mBoundMask(inBoundMask), mArity(inArity), mSlots(16)
{
}

uint64_t QVSLFactIndex::HashAtom(const QVSLAtom& inAtom)
{
    // Zero is folded to one pattern because 0.0 and -0.0 compare equal but differ in their bits.
    const auto bits = [](double inValue) -> uint64_t { return inValue == 0.0 ? 0u : std::bit_cast<uint64_t>(inValue); };
    const uint64_t type = static_cast<uint64_t>(inAtom.GetType()) << 56;
    switch (inAtom.GetType())
    {
    case QVSL_ATOM_VECTOR:
    {
        const QVVector v = inAtom.GetVector();
        return type ^ Combine(Combine(bits(v.x), bits(v.y)), bits(v.z));
    }
    case QVSL_ATOM_PRECISE_VECTOR:
    {
        const QVPreciseVector v = inAtom.GetPreciseVector();
        return type ^ Combine(Combine(bits(v.x), bits(v.y)), bits(v.z));
    }
    case QVSL_ATOM_TABLE:
        return type;
    default:
        // Numbers by value, names by index, nil, concepts and references by identity.
        return type ^ inAtom.GetHash();
    }
}

size_t QVSLFactIndex::FindSlot(uint64_t inHash) const
{
    const size_t mask = mSlots.size() - 1;
    // The finaliser of MurmurHash3 spreads every bit of the hash over the slot number.
    uint64_t mixed = inHash ^ (inHash >> 33);
    mixed *= 0xFF51AFD7ED558CCDull;
    mixed ^= mixed >> 33;
    mixed *= 0xC4CEB9FE1A85EC53ull;
    mixed ^= mixed >> 33;
    size_t slot = static_cast<size_t>(mixed) & mask;
    // Stops at the slot of this hash or at an empty one; half the slots stay empty, so the probe
    // ends.
    while (mSlots[slot].mHead >= 0 && mSlots[slot].mHash != inHash)
        slot = (slot + 1) & mask;
    return slot;
}

void QVSLFactIndex::Grow()
{
    std::vector<Slot> old(mSlots.size() * 2);
    old.swap(mSlots);
    for (const Slot& slot : old)
    {
        // Slots are copied whole; mNext links tuples by number, so the chains need no change.
        if (slot.mHead >= 0)
            mSlots[FindSlot(slot.mHash)] = slot;
    }
}

void QVSLFactIndex::Add(int32_t inTupleIndex, const QVSLAtom* inTuple)
{
    uint64_t hash = 0;
    for (int32_t i = 0; i < mArity; ++i)
    {
        if ((mBoundMask >> i) & 1u)
            hash = Combine(hash, HashAtom(inTuple[i]));
    }
    if (mNext.size() <= static_cast<size_t>(inTupleIndex))
        mNext.resize(static_cast<size_t>(inTupleIndex) + 1, -1);
    mNext[static_cast<size_t>(inTupleIndex)] = -1;

    Slot* slot = &mSlots[FindSlot(hash)];
    if (slot->mHead < 0)
    {
        // Only a new chain takes a slot. With 16 slots the ninth chain doubles the table, as 9 * 2
        // > 16, and its slot must be found again because Grow replaced the array.
        if ((mUsed + 1) * 2 > mSlots.size())
        {
            Grow();
            slot = &mSlots[FindSlot(hash)];
        }
        ++mUsed;
        slot->mHash = hash;
        slot->mHead = inTupleIndex;
    }
    else
    {
        mNext[static_cast<size_t>(slot->mTail)] = inTupleIndex;
    }
    slot->mTail = inTupleIndex;
}

int32_t QVSLFactIndex::GetFirst(uint64_t inHash) const
{
    return mSlots[FindSlot(inHash)].mHead;
}
