#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/core/QVMutex.h"

// A process-wide free list of idle objects of one class. The pool is a stack: the object
// returned last is taken next. Pooled objects are taken and returned on every context thread,
// so the list is guarded by its own lock; take and return hold it only for the push or pop.
template <typename T>
class QVObjectPool
{
public:
    explicit QVObjectPool(int32_t inInitialCapacity) { mIdle.SetCapacity(inInitialCapacity); }
    ~QVObjectPool() { Clear(); }

    QVObjectPool(const QVObjectPool&) = delete;
    QVObjectPool& operator=(const QVObjectPool&) = delete;

    // An idle object, or null when the pool is empty (the caller then constructs one).
    T* Take()
    {
        QVScopedLock lock(mLock);
        return mIdle.GetCount() > 0 ? mIdle.Pop() : nullptr;
    }

    // Appends an object that has already reset itself.
    void Return(T* inObject)
    {
        QVScopedLock lock(mLock);
        mIdle.Add(inObject);
    }

    // Deletes every idle object; the capacity stays.
    void Clear()
    {
        QVArray<T*> idle;
        {
            QVScopedLock lock(mLock);
            idle.SetCapacity(mIdle.GetCount());
            for (T* object : mIdle)
                idle.Add(object);
            mIdle.Reset();
        }
        // Deleted outside the lock: a destructor may release references that return other
        // objects of this class to this pool.
        for (T* object : idle)
            delete object;
    }

    int32_t GetCount()
    {
        QVScopedLock lock(mLock);
        return mIdle.GetCount();
    }

    int32_t GetCapacity()
    {
        QVScopedLock lock(mLock);
        return mIdle.GetCapacity();
    }

private:
    QVMutex mLock;
    QVArray<T*> mIdle;
};
