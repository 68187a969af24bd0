#pragma once

#include <mutex>

// The engine's one lock type. Every shared structure (the log, the name table, the pools,
// the context inboxes) is guarded by one of these. On Linux std::mutex is already an atomic
// word with a kernel wait behind it, which is what this lock needs to be.
class QVMutex
{
public:
    QVMutex() = default;
    QVMutex(const QVMutex&) = delete;
    QVMutex& operator=(const QVMutex&) = delete;

    void Lock() { mMutex.lock(); }
    void Unlock() { mMutex.unlock(); }
    bool TryLock() { return mMutex.try_lock(); }

    // Lets std::lock_guard / std::unique_lock / std::scoped_lock take a QVMutex.
    void lock() { mMutex.lock(); }
    void unlock() { mMutex.unlock(); }
    bool try_lock() { return mMutex.try_lock(); }

private:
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
