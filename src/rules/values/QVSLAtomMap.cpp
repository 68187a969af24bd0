/*
 * Keeps key and value pairs in one raw block and, for larger maps, a bucket array that stores
 * positions in that block. Lookups and removals probe the buckets when mpBuckets is set and scan
 * the pairs otherwise. Because a bucket names a position, moving a pair to another position has to
 * be matched in its bucket, while moving the whole block leaves the index valid. Clear and move
 * assignment first hand the storage to a local map, so the old atoms are released when this map is
 * already consistent.
 */
#include "rules/values/QVSLAtomMap.h"

QVSLAtomMap::QVSLAtomMap(const QVSLAtomMap& inOther)
{
    if (inOther.mCount == 0)
        return;
    SetCapacity(inOther.mCount);
    for (int32_t i = 0; i < inOther.mCount; ++i)
        new (mpPairs + i) Pair(inOther.mpPairs[i]);
    // RebuildIndex files the first mCount pairs, so the count has to be set before it runs.
    mCount = inOther.mCount;
    if (inOther.mpBuckets)
        RebuildIndex(mCount);
}

QVSLAtomMap::QVSLAtomMap(QVSLAtomMap&& ioOther) noexcept
    : mpPairs(ioOther.mpPairs), mCount(ioOther.mCount), mCapacity(ioOther.mCapacity), mpBuckets(ioOther.mpBuckets),
      mBucketMask(ioOther.mBucketMask)
{
    ioOther.mpPairs = nullptr;
    ioOther.mCount = 0;
    ioOther.mCapacity = 0;
    ioOther.mpBuckets = nullptr;
    ioOther.mBucketMask = 0;
}

QVSLAtomMap::~QVSLAtomMap()
{
    Free();
}

QVSLAtomMap& QVSLAtomMap::operator=(const QVSLAtomMap& inOther)
{
    if (this != &inOther)
    {
        QVSLAtomMap copy(inOther);
        *this = std::move(copy);
    }
    return *this;
}

QVSLAtomMap& QVSLAtomMap::operator=(QVSLAtomMap&& ioOther) noexcept
{
    // Without this test a self-move would hand the storage to old and then copy back its own
    // emptied fields, losing every pair.
    if (this != &ioOther)
    {
        // The old pairs are released last, from a map of their own: releasing them may run
        // other code.
        QVSLAtomMap old(std::move(*this));
        mpPairs = ioOther.mpPairs;
        mCount = ioOther.mCount;
        mCapacity = ioOther.mCapacity;
        mpBuckets = ioOther.mpBuckets;
        mBucketMask = ioOther.mBucketMask;
        ioOther.mpPairs = nullptr;
        ioOther.mCount = 0;
        ioOther.mCapacity = 0;
        ioOther.mpBuckets = nullptr;
        ioOther.mBucketMask = 0;
    }
    return *this;
}

int32_t QVSLAtomMap::Erase(const QVSLAtom& inKey)
{
    int32_t index = -1;
    if (mpBuckets)
    {
        const int32_t bucket = FindBucket(inKey);
        if (bucket < 0)
            return 0;
        index = mpBuckets[bucket].mIndex;
        RemoveBucket(static_cast<uint32_t>(bucket));
    }
    else
    {
        index = FindIndex(inKey);
        if (index < 0)
            return 0;
    }

    // The removed pair is kept alive until the map is consistent again: releasing its atoms
    // may run other code.
    Pair removed(std::move(mpPairs[index]));
    const int32_t last = mCount - 1;
    // With 20 pairs and position 5 removed, the bucket naming 19 is changed to 5 and pair 19 moves
    // to 5; removing position 19 itself needs no move.
    if (index != last)
    {
        if (mpBuckets)
        {
            // The last pair moves into the freed position: its bucket follows it.
            uint32_t bucket = MixHash(mpPairs[last].mKey.GetHash()) & mBucketMask;
            while (mpBuckets[bucket].mIndex != last)
                bucket = (bucket + 1) & mBucketMask;
            mpBuckets[bucket].mIndex = index;
        }
        mpPairs[index] = std::move(mpPairs[last]);
    }
    mpPairs[last].~Pair();
    --mCount;
    return 1;
}

void QVSLAtomMap::Clear(bool inKeepStorage)
{
    // The pairs are taken out first, so the map is already empty while they release objects.
    QVSLAtomMap old(std::move(*this));
    if (inKeepStorage && old.mCapacity <= QV_KEPT_CAPACITY)
    {
        for (int32_t i = old.mCount - 1; i >= 0; --i)
            old.mpPairs[i].~Pair();
        // A zero count keeps the destructor of old from destroying these pairs a second time.
        old.mCount = 0;
        delete[] old.mpBuckets;
        old.mpBuckets = nullptr;
        old.mBucketMask = 0;
        // Nothing can have been stored meanwhile unless releasing refilled this map; then the
        // old block simply goes.
        if (mCapacity == 0)
        {
            mpPairs = old.mpPairs;
            mCapacity = old.mCapacity;
            old.mpPairs = nullptr;
            old.mCapacity = 0;
        }
    }
}

void QVSLAtomMap::Reserve(int32_t inCount)
{
    if (inCount > mCapacity)
        SetCapacity(inCount);
    // Reserve(40) on an unindexed map builds 128 buckets, as 64 would be less than twice 40.
    if (inCount > QV_LINEAR_LIMIT && (!mpBuckets || inCount * 2 > static_cast<int32_t>(mBucketMask + 1)))
        RebuildIndex(inCount);
}

void QVSLAtomMap::SetCapacity(int32_t inCapacity)
{
    if (inCapacity < mCount)
        inCapacity = mCount;
    Pair* pairs = inCapacity > 0 ? static_cast<Pair*>(::operator new(sizeof(Pair) * static_cast<size_t>(inCapacity)))
                                 : nullptr;
    for (int32_t i = 0; i < mCount; ++i)
    {
        // Each pair keeps its position in the new block, so the buckets need no change.
        new (pairs + i) Pair(std::move(mpPairs[i]));
        mpPairs[i].~Pair();
    }
    ::operator delete(mpPairs);
    mpPairs = pairs;
    mCapacity = inCapacity;
}

void QVSLAtomMap::Free()
{
    for (int32_t i = mCount - 1; i >= 0; --i)
        mpPairs[i].~Pair();
    ::operator delete(mpPairs);
    delete[] mpBuckets;
    mpPairs = nullptr;
    mCount = 0;
    mCapacity = 0;
    mpBuckets = nullptr;
    mBucketMask = 0;
}

int32_t QVSLAtomMap::FindBucket(const QVSLAtom& inKey) const
{
    const uint32_t tag = MixHash(inKey.GetHash());
    uint32_t bucket = tag & mBucketMask;
    while (mpBuckets[bucket].mIndex >= 0)
    {
        const Bucket& entry = mpBuckets[bucket];
        // A differing tag rules the key out cheaply; an equal tag can still belong to another key,
        // so IsSameKey decides.
        if (entry.mTag == tag && mpPairs[entry.mIndex].mKey.IsSameKey(inKey))
            return static_cast<int32_t>(bucket);
        bucket = (bucket + 1) & mBucketMask;
    }
    return -1;
}

uint32_t QVSLAtomMap::FindFreeBucket(uint32_t inTag) const
{
    // Keys are not compared here, so the caller must know that the key has no bucket yet.
    uint32_t bucket = inTag & mBucketMask;
    while (mpBuckets[bucket].mIndex >= 0)
        bucket = (bucket + 1) & mBucketMask;
    return bucket;
}

void QVSLAtomMap::RebuildIndex(int32_t inCount)
{
    uint32_t size = 32;
    // A power of two lets mBucketMask replace a modulo: 17 pairs need 34 buckets and get 64, with
    // mask 63.
    while (size < static_cast<uint32_t>(inCount) * 2u)
        size *= 2;
    delete[] mpBuckets;
    mpBuckets = new Bucket[size];
    mBucketMask = size - 1;
    for (uint32_t i = 0; i < size; ++i)
        mpBuckets[i] = Bucket{-1, 0};
    for (int32_t i = 0; i < mCount; ++i)
    {
        const uint32_t tag = MixHash(mpPairs[i].mKey.GetHash());
        mpBuckets[FindFreeBucket(tag)] = Bucket{i, tag};
    }
}

// Closes the probe run instead of leaving a hole, at which FindBucket would stop too early. With
// the gap at 5, an entry at 6 whose home is 5 moves back and the gap becomes 6; an entry at 7
// whose home is 7 then stays.
void QVSLAtomMap::RemoveBucket(uint32_t inBucket)
{
    uint32_t gap = inBucket;
    uint32_t next = gap;
    for (;;)
    {
        next = (next + 1) & mBucketMask;
        if (mpBuckets[next].mIndex < 0)
            break;
        const uint32_t home = mpBuckets[next].mTag & mBucketMask;
        // The entry may move back into the gap unless its home lies cyclically in (gap, next].
        const bool homeAfterGap = gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
        if (homeAfterGap)
            continue;
        mpBuckets[gap] = mpBuckets[next];
        gap = next;
    }
    mpBuckets[gap] = Bucket{-1, 0};
}
