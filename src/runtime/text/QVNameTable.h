#pragma once

#include "runtime/core/QVMutex.h"
#include "runtime/text/QVString.h"

#include <deque>
#include <string_view>
#include <unordered_map>

// The process-wide table behind QVEnum: entry i is the text of index i, entry 0 is "".
// Entries are only appended. A deque keeps every stored text at its address while the table
// grows, so a text handed out stays valid without a copy.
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
    std::deque<QVString> mNames;
    std::unordered_map<std::string_view, int32_t> mLookup;
};
