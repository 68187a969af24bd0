/*
 * Replaces the global allocation operators with malloc and free, adding each block's usable size
 * to a running total and raising a high-water mark.
 */
#include "QVSLBenchMemory.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace
{
std::atomic<size_t> gCurrent{0};
std::atomic<size_t> gPeak{0};

void* Allocate(size_t inSize)
{
    // malloc(0) may return null, which the check below would take for exhaustion.
    void* block = std::malloc(inSize > 0 ? inSize : 1);
    if (!block)
        throw std::bad_alloc();
    // fetch_add returns the total before this block, hence the second addition.
    const size_t now = gCurrent.fetch_add(malloc_usable_size(block), std::memory_order_relaxed) + malloc_usable_size(block);
    size_t peak = gPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once the stored peak is at least now.
    while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {
    }
    return block;
}

void Free(void* ioBlock)
{
    if (!ioBlock)
        return;
    // The size must be read while the block is still allocated; it matches what Allocate added.
    gCurrent.fetch_sub(malloc_usable_size(ioBlock), std::memory_order_relaxed);
    std::free(ioBlock);
}
} // namespace

size_t QVSLBenchMemory::GetCurrentBytes()
{
    return gCurrent.load(std::memory_order_relaxed);
}

size_t QVSLBenchMemory::GetPeakBytes()
{
    return gPeak.load(std::memory_order_relaxed);
}

void QVSLBenchMemory::ResetPeak()
{
    gPeak.store(gCurrent.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void* operator new(size_t inSize)
{
    return Allocate(inSize);
}
void* operator new[](size_t inSize)
{
    return Allocate(inSize);
}
void operator delete(void* ioBlock) noexcept
{
    Free(ioBlock);
}
void operator delete[](void* ioBlock) noexcept
{
    Free(ioBlock);
}
// The size argument is not needed, since Free asks the heap.
void operator delete(void* ioBlock, size_t) noexcept
{
    Free(ioBlock);
}
void operator delete[](void* ioBlock, size_t) noexcept
{
    Free(ioBlock);
}
