#include "runtime/core/QVMutex.h"

#include <chrono>

namespace
{
// Only the owning thread writes or reads its counts.
thread_local QVLockWaits tWaits;
} // namespace

void QVMutex::LockAfterWait()
{
    const auto start = std::chrono::steady_clock::now();
    mMutex.lock();
    ++tWaits.mCount;
    tWaits.mNanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

QVLockWaits QVMutex::GetThreadWaits()
{
    return tWaits;
}
