/*
 * Keeps a stack of load scopes per thread, linked through mpOuter, so damage notes and size
 * queries reach the scope opened last.
 */
#include "render/geometry/QVModelLoadScope.h"

namespace
{
thread_local QVModelLoadScope* tInnermost = nullptr;
}

QVModelLoadScope::QVModelLoadScope() : mpOuter(tInnermost)
{
    tInnermost = this;
}

QVModelLoadScope::~QVModelLoadScope()
{
    // Requires scopes to end in reverse order of their creation.
    tInnermost = mpOuter;
}

int32_t QVModelLoadScope::GetDamageCount() const
{
    return mDamageCount;
}

void QVModelLoadScope::NoteDamage()
{
    if (tInnermost)
        ++tInnermost->mDamageCount;
}

int64_t QVModelLoadScope::GetFileSize()
{
    return tInnermost ? tInnermost->mFileSize : -1;
}
