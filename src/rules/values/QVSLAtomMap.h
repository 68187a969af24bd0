#pragma once

#include "rules/values/QVSLAtom.h"

#include <cstdint>
#include <new>
#include <utility>

// The hash map behind the native table: unique atom keys (QVSLAtom::IsSameKey) to atom values.
//
// The pairs live back to back in one array, so walking a table (encoding, cloning, comparing)
// is a linear scan. Small tables (the common case: one per entity or record) find keys by
// scanning that array; from QV_LINEAR_LIMIT pairs on an open-addressed index (linear probing,
// at most half full) maps hashes to pair positions. Pairs keep the order in which their keys
// were first stored, except that removing a pair moves the last pair into its place.
class QVSLAtomMap
{
public:
    struct Pair
    {
        QVSLAtom mKey;
        QVSLAtom mValue;
    };

    // Up to this many pairs the keys are found by a scan, without an index.
    static constexpr int32_t QV_LINEAR_LIMIT = 16;

    QVSLAtomMap() = default;
    // Copies share the objects of the counted atoms.
    QVSLAtomMap(const QVSLAtomMap& inOther);
    QVSLAtomMap(QVSLAtomMap&& ioOther) noexcept;
    QVSLAtomMap& operator=(const QVSLAtomMap& inOther);
    QVSLAtomMap& operator=(QVSLAtomMap&& ioOther) noexcept;
    ~QVSLAtomMap();

    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return mCapacity; }
    const Pair& GetPair(int32_t inIndex) const { return mpPairs[inIndex]; }
    const Pair* begin() const { return mpPairs; }
    const Pair* end() const { return mpPairs + mCount; }

    // The value stored under the key, or null.
    const QVSLAtom* Find(const QVSLAtom& inKey) const
    {
        const int32_t index = FindIndex(inKey);
        return index >= 0 ? &mpPairs[index].mValue : nullptr;
    }

    // Stores the value under the key, replacing the value of a matching key.
    template <typename K, typename V>
    void Set(K&& inKey, V&& inValue)
    {
        if (!mpBuckets)
        {
            for (int32_t i = 0; i < mCount; ++i)
            {
                if (mpPairs[i].mKey.IsSameKey(inKey))
                {
                    mpPairs[i].mValue = std::forward<V>(inValue);
                    return;
                }
            }
            if (mCount < QV_LINEAR_LIMIT)
            {
                Append(std::forward<K>(inKey), std::forward<V>(inValue));
                return;
            }
            RebuildIndex(mCount + 1);
        }
        const uint32_t tag = MixHash(inKey.GetHash());
        uint32_t bucket = tag & mBucketMask;
        while (mpBuckets[bucket].mIndex >= 0)
        {
            const Bucket& entry = mpBuckets[bucket];
            if (entry.mTag == tag && mpPairs[entry.mIndex].mKey.IsSameKey(inKey))
            {
                mpPairs[entry.mIndex].mValue = std::forward<V>(inValue);
                return;
            }
            bucket = (bucket + 1) & mBucketMask;
        }
        // A new pair: keep the index at most half full.
        if ((mCount + 1) * 2 > static_cast<int32_t>(mBucketMask + 1))
        {
            RebuildIndex(mCount + 1);
            bucket = FindFreeBucket(tag);
        }
        mpBuckets[bucket] = Bucket{mCount, tag};
        Append(std::forward<K>(inKey), std::forward<V>(inValue));
    }

    // Removes the pair under the key; answers 1, or 0 when there was none.
    int32_t Erase(const QVSLAtom& inKey);
    // Removes every pair. With inKeepStorage the pair array keeps its block when it is small,
    // so a pooled table is refilled without allocating.
    void Clear(bool inKeepStorage);
    // Makes room for inCount pairs.
    void Reserve(int32_t inCount);

private:
    struct Bucket
    {
        int32_t mIndex; // pair position, -1 for a free bucket
        uint32_t mTag;  // the mixed hash of the pair's key
    };

    // Arrays up to this many pairs stay allocated when a pooled table is emptied.
    static constexpr int32_t QV_KEPT_CAPACITY = 32;
    // The first block holds this many pairs; blocks then double.
    static constexpr int32_t QV_FIRST_CAPACITY = 16;

    // Spreads an atom hash over 32 bits; buckets use its low bits. Numbers hash by their
    // double's bits, where whole numbers differ only in high bits, so every bit is mixed into
    // every other (the 64-bit finaliser of MurmurHash3).
    static uint32_t MixHash(size_t inHash)
    {
        uint64_t x = static_cast<uint64_t>(inHash);
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        x *= 0xC4CEB9FE1A85EC53ull;
        x ^= x >> 33;
        return static_cast<uint32_t>(x);
    }

    int32_t FindIndex(const QVSLAtom& inKey) const
    {
        if (!mpBuckets)
        {
            for (int32_t i = 0; i < mCount; ++i)
            {
                if (mpPairs[i].mKey.IsSameKey(inKey))
                    return i;
            }
            return -1;
        }
        const int32_t bucket = FindBucket(inKey);
        return bucket >= 0 ? mpBuckets[bucket].mIndex : -1;
    }

    // Constructs a pair at the end. The key and value are taken before the block can move, so
    // they may refer to atoms of this map.
    template <typename K, typename V>
    void Append(K&& inKey, V&& inValue)
    {
        if (mCount < mCapacity)
        {
            new (mpPairs + mCount) Pair{std::forward<K>(inKey), std::forward<V>(inValue)};
        }
        else
        {
            Pair pair{std::forward<K>(inKey), std::forward<V>(inValue)};
            SetCapacity(mCapacity < QV_FIRST_CAPACITY ? QV_FIRST_CAPACITY : mCapacity * 2);
            new (mpPairs + mCount) Pair(std::move(pair));
        }
        ++mCount;
    }
    // Moves the pairs into a block of inCapacity (at least the count).
    void SetCapacity(int32_t inCapacity);
    // Destroys every pair and frees the block; the map is empty and unindexed.
    void Free();

    // The bucket of the key, or -1 (index mode only).
    int32_t FindBucket(const QVSLAtom& inKey) const;
    uint32_t FindFreeBucket(uint32_t inTag) const;
    // Sizes the index for inCount pairs and files every pair again.
    void RebuildIndex(int32_t inCount);
    // Frees a bucket, moving later buckets of the same probe run back into the gap.
    void RemoveBucket(uint32_t inBucket);

    // The pairs back to back: mCount constructed, room for mCapacity.
    Pair* mpPairs = nullptr;
    int32_t mCount = 0;
    int32_t mCapacity = 0;
    Bucket* mpBuckets = nullptr;
    uint32_t mBucketMask = 0;
};
