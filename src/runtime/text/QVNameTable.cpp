#include "runtime/text/QVNameTable.h"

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
    QVScopedLock lock(mLock);
    if (auto found = mLookup.find(inName); found != mLookup.end())
        return found->second;
    const auto index = static_cast<int32_t>(mNames.size());
    mNames.emplace_back(inName);
    mLookup.emplace(std::string_view(mNames.back().GetStd()), index);
    return index;
}

const QVString& QVNameTable::GetName(int32_t inIndex)
{
    static const QVString empty;
    QVScopedLock lock(mLock);
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mNames.size())
        return empty;
    return mNames[static_cast<size_t>(inIndex)];
}

int32_t QVNameTable::GetCount()
{
    QVScopedLock lock(mLock);
    return static_cast<int32_t>(mNames.size());
}

void QVNameTable::Cleanup()
{
    QVScopedLock lock(mLock);
    mLookup.clear();
    mNames.clear();
    // The empty name stays entry 0, so a late default name still reads as "".
    mNames.emplace_back();
    mLookup.emplace(std::string_view(mNames.back().GetStd()), 0);
}
