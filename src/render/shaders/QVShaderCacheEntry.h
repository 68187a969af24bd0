#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVShaderBlob.h"
#include "runtime/io/QVFilePath.h"

// One cached program: the cache file as found (with its last-write time, read when the entry
// was stored) and the compiled blob, of which the entry holds one reference.
class QVShaderCacheEntry
{
public:
    QVShaderCacheEntry() = default;
    virtual ~QVShaderCacheEntry() = default;
    QVShaderCacheEntry(const QVShaderCacheEntry&) = delete;
    QVShaderCacheEntry& operator=(const QVShaderCacheEntry&) = delete;

    QVFilePath mFile;
    QVSmartReference<QVShaderBlob> mpBlob;
};
