#include "rules/evaluation/stack/QVSLPooledStack.h"

#include <memory>
#include <vector>

namespace
{
// A stack whose block grew past this many entries frees it when given back, so one deep call
// does not keep its memory for the thread's lifetime.
constexpr int32_t QV_KEPT_CAPACITY = 256;

// Per thread: rules run on whichever thread asks, and a lent stack never crosses threads.
std::vector<std::unique_ptr<QVSLStack>>& GetSpares()
{
    thread_local std::vector<std::unique_ptr<QVSLStack>> spares;
    return spares;
}
} // namespace

QVSLPooledStack::QVSLPooledStack()
{
    std::vector<std::unique_ptr<QVSLStack>>& spares = GetSpares();
    if (spares.empty())
    {
        mpStack = new QVSLStack();
        return;
    }
    mpStack = spares.back().release();
    spares.pop_back();
}

QVSLPooledStack::~QVSLPooledStack()
{
    if (mpStack->GetCapacity() > QV_KEPT_CAPACITY)
        mpStack->Clear();
    else
        mpStack->CutBack(0);
    GetSpares().emplace_back(mpStack);
}
