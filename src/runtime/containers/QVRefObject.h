#pragma once

#include <atomic>
#include <cstdint>

// Base of every object that more than one owner can hold. The count lives in the object; it
// starts at 0 and the first QVSmartReference makes it 1. When a release takes it from 1 to 0,
// OnLastRelease runs on the releasing thread: by default the object deletes itself, pooled
// classes reset themselves and go back to their pool instead.
class QVRefObject
{
public:
    QVRefObject() = default;
    // A copy is a new object: it starts unreferenced whatever the source's count.
    QVRefObject(const QVRefObject&) : mRefCount(0) {}
    QVRefObject& operator=(const QVRefObject&) { return *this; }
    virtual ~QVRefObject() = default;

    void AddRef() { mRefCount.fetch_add(1, std::memory_order_relaxed); }

    void Release()
    {
        // acq_rel: the thread that runs OnLastRelease sees every write made through the other
        // references before they were dropped.
        if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            OnLastRelease();
    }

    int32_t GetRefCount() const { return mRefCount.load(std::memory_order_relaxed); }

protected:
    virtual void OnLastRelease() { delete this; }

private:
    std::atomic<int32_t> mRefCount{0};
};
