#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// The engine's growable array: items, count and capacity. Capacity grows by doubling from at
// least 1 and never shrinks by itself. Every slot of the block holds a constructed element;
// slots at or past the count hold default values so they can be assigned without construction.
// Index access is not bounds-checked: callers pass valid indices.
template <typename T>
class QVArray
{
public:
    QVArray() = default;

    explicit QVArray(int32_t inInitialCapacity)
    {
        SetCapacity(inInitialCapacity < 1 ? 1 : inInitialCapacity);
    }

    QVArray(const QVArray& inOther)
    {
        CopyFrom(inOther);
    }

    QVArray(QVArray&& ioOther) noexcept
        : mpItems(ioOther.mpItems), mCount(ioOther.mCount), mCapacity(ioOther.mCapacity)
    {
        ioOther.mpItems = nullptr;
        ioOther.mCount = 0;
        ioOther.mCapacity = 0;
    }

    ~QVArray() { Clear(); }

    QVArray& operator=(const QVArray& inOther)
    {
        if (this != &inOther)
        {
            Clear();
            CopyFrom(inOther);
        }
        return *this;
    }

    QVArray& operator=(QVArray&& ioOther) noexcept
    {
        if (this != &ioOther)
        {
            Clear();
            std::swap(mpItems, ioOther.mpItems);
            std::swap(mCount, ioOther.mCount);
            std::swap(mCapacity, ioOther.mCapacity);
        }
        return *this;
    }

    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return mCapacity; }
    bool IsEmpty() const { return mCount == 0; }
    T* GetItems() { return mpItems; }
    const T* GetItems() const { return mpItems; }

    T& operator[](int32_t inIndex) { return mpItems[inIndex]; }
    const T& operator[](int32_t inIndex) const { return mpItems[inIndex]; }

    T* begin() { return mpItems; }
    T* end() { return mpItems + mCount; }
    const T* begin() const { return mpItems; }
    const T* end() const { return mpItems + mCount; }

    // Reallocates to exactly inCapacity slots; elements past the new capacity are dropped.
    void SetCapacity(int32_t inCapacity)
    {
        if (inCapacity == mCapacity)
            return;
        if (inCapacity < 0)
            inCapacity = 0;
        T* newItems = inCapacity > 0 ? new T[inCapacity]() : nullptr;
        const int32_t keep = mCount < inCapacity ? mCount : inCapacity;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            // Byte buffers grow to megabytes: one block copy, not an element loop.
            if (keep > 0)
                std::memcpy(newItems, mpItems, sizeof(T) * static_cast<size_t>(keep));
        }
        else
        {
            for (int32_t i = 0; i < keep; ++i)
                newItems[i] = std::move(mpItems[i]);
        }
        delete[] mpItems;
        mpItems = newItems;
        mCapacity = inCapacity;
        mCount = keep;
    }

    // Makes room for inNeeded elements by the doubling rule.
    void Grow(int32_t inNeeded)
    {
        if (inNeeded <= mCapacity)
            return;
        int32_t n = mCapacity > 1 ? mCapacity : 1;
        while (n < inNeeded)
            n *= 2;
        SetCapacity(n);
    }

    int32_t Add(const T& inValue)
    {
        // The value may live inside this array; copy it before the block can move.
        if (mCount + 1 > mCapacity)
        {
            T copy(inValue);
            Grow(mCount + 1);
            mpItems[mCount] = std::move(copy);
        }
        else
        {
            mpItems[mCount] = inValue;
        }
        return mCount++;
    }

    int32_t Add(T&& ioValue)
    {
        Grow(mCount + 1);
        mpItems[mCount] = std::move(ioValue);
        return mCount++;
    }

    // Appends inCount elements copied from inItems (which must not point into this array).
    void AddRange(const T* inItems, int32_t inCount)
    {
        if (inCount <= 0)
            return;
        Grow(mCount + inCount);
        T* target = mpItems + mCount;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            std::memcpy(target, inItems, sizeof(T) * static_cast<size_t>(inCount));
        }
        else
        {
            for (int32_t i = 0; i < inCount; ++i)
                target[i] = inItems[i];
        }
        mCount += inCount;
    }

    // Sets the count, growing by the doubling rule. New elements hold default values; elements
    // cut off are set back to their default values. Byte buffers use it to fill a block in place.
    void SetCount(int32_t inCount)
    {
        if (inCount < 0)
            inCount = 0;
        Grow(inCount);
        // Locals, so a byte array's loop is not reloading the count through its own stores.
        T* items = mpItems;
        const int32_t count = mCount;
        for (int32_t i = inCount; i < count; ++i)
            items[i] = T();
        mCount = inCount;
    }

    // Empties an array of plain items (a byte buffer) without writing them back to their
    // defaults, for a buffer about to be refilled through GetItems: SetCount(0) would first
    // zero every byte of the last contents. The items past the count keep their old values.
    void ForgetItems()
        requires std::is_trivially_copyable_v<T>
    {
        mCount = 0;
    }

    T& AddDefault()
    {
        Grow(mCount + 1);
        mpItems[mCount] = T();
        return mpItems[mCount++];
    }

    void Insert(int32_t inIndex, const T& inValue)
    {
        T copy(inValue);
        Grow(mCount + 1);
        for (int32_t i = mCount; i > inIndex; --i)
            mpItems[i] = std::move(mpItems[i - 1]);
        mpItems[inIndex] = std::move(copy);
        ++mCount;
    }

    void RemoveAt(int32_t inIndex)
    {
        for (int32_t i = inIndex; i + 1 < mCount; ++i)
            mpItems[i] = std::move(mpItems[i + 1]);
        --mCount;
        mpItems[mCount] = T();
    }

    // Removes every element equal to inValue, scanning from the last to the first. The value is
    // copied first, so a reference that lives in the array stays alive during the scan.
    void Remove(const T& inValue)
    {
        const T value(inValue);
        for (int32_t i = mCount - 1; i >= 0; --i)
        {
            if (mpItems[i] == value)
                RemoveAt(i);
        }
    }

    T Pop()
    {
        T last(std::move(mpItems[mCount - 1]));
        --mCount;
        mpItems[mCount] = T();
        return last;
    }

    bool Contains(const T& inValue) const
    {
        return Find(inValue) >= 0;
    }

    int32_t Find(const T& inValue) const
    {
        for (int32_t i = 0; i < mCount; ++i)
        {
            if (mpItems[i] == inValue)
                return i;
        }
        return -1;
    }

    // Count to 0; every element in use set to its default value; storage stays.
    void Reset()
    {
        for (int32_t i = mCount - 1; i >= 0; --i)
            mpItems[i] = T();
        mCount = 0;
    }

    // Same as Reset: the elements are released from the last to the first; storage stays.
    void RemoveAll() { Reset(); }

    void Clear()
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            // Release from the last to the first, then free the block.
            for (int32_t i = mCount - 1; i >= 0; --i)
                mpItems[i] = T();
        }
        delete[] mpItems;
        mpItems = nullptr;
        mCount = 0;
        mCapacity = 0;
    }

    // Sorts [inFirst, inLast] in place. inCompare(const T*, const T*) returns a negative number
    // when the first goes before the second. Not stable: equals go to the pivot's right.
    template <typename Compare>
    void QuickSort(int32_t inFirst, int32_t inLast, Compare inCompare)
    {
        while (inFirst < inLast)
        {
            const int32_t pivotIndex = (inFirst + inLast) / 2;
            T pivot(std::move(mpItems[pivotIndex]));
            mpItems[pivotIndex] = std::move(mpItems[inLast]);
            int32_t store = inFirst;
            for (int32_t i = inFirst; i < inLast; ++i)
            {
                if (inCompare(&mpItems[i], &pivot) < 0)
                {
                    if (i != store)
                        std::swap(mpItems[store], mpItems[i]);
                    ++store;
                }
            }
            mpItems[inLast] = std::move(mpItems[store]);
            mpItems[store] = std::move(pivot);
            QuickSort(inFirst, store - 1, inCompare);
            inFirst = store + 1;
        }
    }

private:
    void CopyFrom(const QVArray& inOther)
    {
        SetCapacity(inOther.mCapacity);
        for (int32_t i = 0; i < inOther.mCount; ++i)
            mpItems[i] = inOther.mpItems[i];
        mCount = inOther.mCount;
    }

    T* mpItems = nullptr;
    int32_t mCount = 0;
    int32_t mCapacity = 0;
};
