#pragma once

#include <cstdint>

#include "runtime/containers/QVArray.h"

// A small sorted map: ascending keys in one array and their values in a parallel array, found
// by binary search. Values are held by value, so a map of counted references releases them
// when they are replaced, removed or the map goes.
template <typename K, typename V>
class QVSortedMap
{
public:
    QVSortedMap() : mKeys(1), mValues(1) {}

    int32_t GetCount() const { return mKeys.GetCount(); }
    bool IsEmpty() const { return mKeys.IsEmpty(); }
    const K& GetKey(int32_t inIndex) const { return mKeys[inIndex]; }
    V& GetValue(int32_t inIndex) { return mValues[inIndex]; }
    const V& GetValue(int32_t inIndex) const { return mValues[inIndex]; }

    // The first position whose key is not below inKey (GetCount() when every key is below).
    int32_t LowerBound(const K& inKey) const
    {
        int32_t first = 0;
        int32_t count = mKeys.GetCount();
        while (count > 0)
        {
            const int32_t half = count / 2;
            if (mKeys[first + half] < inKey)
            {
                first += half + 1;
                count -= half + 1;
            }
            else
            {
                count = half;
            }
        }
        return first;
    }

    // The position of inKey, or -1.
    int32_t IndexOf(const K& inKey) const
    {
        const int32_t index = LowerBound(inKey);
        return index < mKeys.GetCount() && !(inKey < mKeys[index]) ? index : -1;
    }

    // The value under inKey, or null.
    V* Find(const K& inKey)
    {
        const int32_t index = IndexOf(inKey);
        return index >= 0 ? &mValues[index] : nullptr;
    }
    const V* Find(const K& inKey) const
    {
        const int32_t index = IndexOf(inKey);
        return index >= 0 ? &mValues[index] : nullptr;
    }

    // Replaces the value under inKey, or inserts the pair at its sorted place.
    void Set(const K& inKey, const V& inValue)
    {
        const int32_t index = LowerBound(inKey);
        if (index < mKeys.GetCount() && !(inKey < mKeys[index]))
        {
            mValues[index] = inValue;
            return;
        }
        mKeys.Insert(index, inKey);
        mValues.Insert(index, inValue);
    }

    // Removes the pair under inKey; false when there is none.
    bool Remove(const K& inKey)
    {
        const int32_t index = IndexOf(inKey);
        if (index < 0)
            return false;
        mKeys.RemoveAt(index);
        mValues.RemoveAt(index);
        return true;
    }

    void Clear()
    {
        mValues.RemoveAll();
        mKeys.RemoveAll();
    }

private:
    QVArray<K> mKeys;
    QVArray<V> mValues;
};
