#include "runtime/text/QVNameTable.h"

#include <unordered_map>
#include <vector>

namespace
{
// Set when the calling thread's copy below has been destroyed (the thread is ending, or the
// main thread has left main): statics' destructors still read names, and then go to the table.
// A plain flag, so it stays readable after every destructor of the thread has run.
thread_local bool tThreadNamesGone = false;

// The calling thread's copy of the lookups it made in one generation of the table: the text
// views point into the table's stored texts, which stay in place until the next Cleanup.
struct ThreadNames
{
    ~ThreadNames() { tThreadNamesGone = true; }

    uint64_t mGeneration = 0;
    std::unordered_map<std::string_view, int32_t> mIndices;
    std::vector<const QVString*> mTexts;
};

// The calling thread's copy, emptied when it is of another generation; null once it is gone.
ThreadNames* GetThreadNames(uint64_t inGeneration)
{
    if (tThreadNamesGone)
        return nullptr;
    thread_local ThreadNames names;
    if (names.mGeneration != inGeneration)
    {
        names.mIndices.clear();
        names.mTexts.clear();
        names.mGeneration = inGeneration;
    }
    return &names;
}
} // namespace

QVNameTable& QVNameTable::Get()
{
    // Built by the first registration, which happens during static initialisation; never
    // destroyed, so names stay readable from other statics' destructors.
    static auto* table = new QVNameTable();
    return *table;
}

QVNameTable::QVNameTable()
{
    mNames.emplace_back();
    mLookup.emplace(std::string_view(mNames.back().GetStd()), 0);
}

int32_t QVNameTable::Register(std::string_view inName)
{
    ThreadNames* names = GetThreadNames(mGeneration.load(std::memory_order_acquire));
    if (names)
    {
        if (auto known = names->mIndices.find(inName); known != names->mIndices.end())
            return known->second;
    }
    QVScopedLock lock(mLock);
    auto found = mLookup.find(inName);
    if (found == mLookup.end())
    {
        const auto index = static_cast<int32_t>(mNames.size());
        mNames.emplace_back(inName);
        found = mLookup.emplace(std::string_view(mNames.back().GetStd()), index).first;
    }
    // The key views the table's own text, which outlives the caller's.
    if (names)
        names->mIndices.emplace(found->first, found->second);
    return found->second;
}

const QVString& QVNameTable::GetName(int32_t inIndex)
{
    static const QVString empty;
    if (inIndex < 0)
        return empty;
    ThreadNames* names = GetThreadNames(mGeneration.load(std::memory_order_acquire));
    const auto slot = static_cast<size_t>(inIndex);
    if (names && slot < names->mTexts.size() && names->mTexts[slot])
        return *names->mTexts[slot];
    QVScopedLock lock(mLock);
    if (slot >= mNames.size())
        return empty;
    if (names)
    {
        if (slot >= names->mTexts.size())
            names->mTexts.resize(mNames.size(), nullptr);
        names->mTexts[slot] = &mNames[slot];
    }
    return mNames[slot];
}

int32_t QVNameTable::GetCount()
{
    QVScopedLock lock(mLock);
    return static_cast<int32_t>(mNames.size());
}

void QVNameTable::Cleanup()
{
    QVScopedLock lock(mLock);
    mGeneration.fetch_add(1, std::memory_order_acq_rel);
    mLookup.clear();
    mNames.clear();
    // The empty name stays entry 0, so a late default name still reads as "".
    mNames.emplace_back();
    mLookup.emplace(std::string_view(mNames.back().GetStd()), 0);
}
