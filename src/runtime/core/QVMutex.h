#pragma once

#include <cstdint>
#include <mutex>

// What one thread spent waiting for locks that another thread held: how many of its lock calls
// found the lock taken, and the time they waited in all (nanoseconds). Counted per thread from
// its start; a lock taken at the first try counts nothing.
struct QVLockWaits
{
    uint64_t mCount = 0;
    int64_t mNanoseconds = 0;
};

// The engine's one lock type. Every shared structure (the log, the name table, the pools,
// the context inboxes) is guarded by one of these. On Linux std::mutex is already an atomic
// word with a kernel wait behind it, which is what this lock needs to be.
//
// A lock call first tries the lock; only when another thread holds it does it wait, and that
// wait is added to the calling thread's lock waits, so a frame can tell how long it stood still
// behind another thread (the gameplay frame behind the generation thread, say).
class QVMutex
{
public:
    QVMutex() = default;
    QVMutex(const QVMutex&) = delete;
    QVMutex& operator=(const QVMutex&) = delete;

    void Lock()
    {
        if (!mMutex.try_lock())
            LockAfterWait();
    }
    void Unlock() { mMutex.unlock(); }
    bool TryLock() { return mMutex.try_lock(); }

    // Lets std::lock_guard / std::unique_lock / std::scoped_lock take a QVMutex.
    void lock() { Lock(); }
    void unlock() { mMutex.unlock(); }
    bool try_lock() { return mMutex.try_lock(); }

    // The calling thread's lock waits so far.
    static QVLockWaits GetThreadWaits();

private:
    // Waits for the lock that another thread holds and counts the wait.
    void LockAfterWait();

    std::mutex mMutex;
};

// Holds a QVMutex for the enclosing scope.
class QVScopedLock
{
public:
    explicit QVScopedLock(QVMutex& ioMutex) : mrMutex(ioMutex) { mrMutex.Lock(); }
    ~QVScopedLock() { mrMutex.Unlock(); }
    QVScopedLock(const QVScopedLock&) = delete;
    QVScopedLock& operator=(const QVScopedLock&) = delete;

private:
    QVMutex& mrMutex;
};
