#pragma once

#include "runtime/core/QVMutex.h"
#include "runtime/text/QVString.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>

// The process-wide table behind QVEnum: entry i is the text of index i, entry 0 is "".
// Entries are only appended. A deque keeps every stored text at its address while the table
// grows, so a text handed out stays valid without a copy.
//
// Each thread keeps its own copy of the lookups it has made (text to index, index to stored
// text), read without the lock: a save names the same few dozen keys tens of thousands of
// times, and the render and generation threads name theirs every frame. Only a name the thread
// has not met yet takes the lock. Cleanup starts a new generation, which makes every thread's
// copy stale; it runs once no other thread uses names.
class QVNameTable
{
public:
    static QVNameTable& Get();

    int32_t Register(std::string_view inName);
    const QVString& GetName(int32_t inIndex);
    int32_t GetCount();
    void Cleanup();

private:
    QVNameTable();

    QVMutex mLock;
    // Raised by Cleanup; a thread's copy made in another generation is dropped before use.
    std::atomic<uint64_t> mGeneration{1};
    std::deque<QVString> mNames;
    std::unordered_map<std::string_view, int32_t> mLookup;
};
