#include "platform/os/QVOSMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace
{
// Bytes the heap holds from the system (brk), free or in use.
size_t HeapBytes()
{
    return mallinfo2().arena;
}
} // namespace

// A frame's worth of blocks below the mapping size, freed at once, stays in the process for the
// next frame instead of going back to the system (the software GPU's frame memory).
TEST(QVOSMemory, FreedFrameMemoryStaysInTheHeap)
{
    if (QVOSKeepFreedHeap(uint64_t{512} << 20, uint64_t{32} << 20) != 0)
        GTEST_SKIP() << "the allocator (a sanitizer's) keeps its own policy";
    constexpr size_t kBlock = 64 * 1024; // the software GPU's bin blocks
    constexpr size_t kBlocks = 512;      // 32 MiB
    std::vector<void*> blocks(kBlocks);
    for (void*& block : blocks)
    {
        block = std::malloc(kBlock);
        ASSERT_NE(block, nullptr);
        static_cast<volatile char*>(block)[kBlock - 1] = 1;
    }
    // A block above the old 128 KiB mapping threshold comes from the heap too.
    void* large = std::malloc(size_t{4} << 20);
    ASSERT_NE(large, nullptr);
    static_cast<volatile char*>(large)[0] = 1;
    const size_t held = HeapBytes();
    EXPECT_GE(held, kBlocks * kBlock + (size_t{4} << 20));
    std::free(large);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    // With glibc's defaults the freed top of the heap (beyond 128 KiB) went back at once.
    EXPECT_GE(HeapBytes(), held - (size_t{1} << 20));
}
