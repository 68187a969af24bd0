#pragma once

#include "entities/components/QVComponentLookup.h"
#include "runtime/core/QVID.h"

// What scripts hold instead of a record: the owning entity's identifier and the registry it is
// found in (its host's, not owned), resolved again on every call (entity -> its scene's store
// -> the set). A record pointer would dangle after the set grows or loses a record; a handle
// answers null once the record, its entity or its scene is gone. A plain value, copied freely.
template <typename T>
struct QVComponentHandle
{
    QVID mEntityID = QVID::None();
    const QVEntityRegistry* mpRegistry = nullptr;

    // The record now, or null; use at once, keep no pointer.
    T* Resolve() const { return mpRegistry ? QVFindComponent<T>(*mpRegistry, mEntityID) : nullptr; }
};
