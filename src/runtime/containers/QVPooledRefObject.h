#pragma once

#include "runtime/containers/QVObjectPool.h"
#include "runtime/containers/QVRefObject.h"

#include <type_traits>

// Base of reference-counted classes that are created and dropped in large numbers: when the
// last reference goes, the object resets itself (T::ResetForPool) and returns to its class's
// free list instead of being deleted. T names its starting pool size in QV_POOL_CAPACITY.
// Base is QVRefObject or an interface derived from it (the native table pools itself as a
// QVTable), so the object keeps a single reference count.
template <typename T, typename Base = QVRefObject>
class QVPooledRefObject : public Base
{
    static_assert(std::is_base_of_v<QVRefObject, Base>, "pooled objects are reference-counted");

public:
    // An idle object from the pool, or a new one; it comes back unreferenced (count 0).
    static T* TakeFromPool()
    {
        T* object = GetPool().Take();
        return object ? object : new T();
    }

    // Deletes every idle object; the pool's capacity stays.
    static void ClearPool() { GetPool().Clear(); }

    static QVObjectPool<T>& GetPool()
    {
        // Never destroyed: objects may still be released by other statics' destructors at exit.
        static auto* pool = new QVObjectPool<T>(T::QV_POOL_CAPACITY);
        return *pool;
    }

protected:
    void OnLastRelease() override
    {
        T* self = static_cast<T*>(this);
        self->ResetForPool();
        GetPool().Return(self);
    }
};
