#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVMutex.h"

#include <cstdint>
#include <unordered_map>

// Textures of one kind kept for reuse, by size key: planet textures are made while terrain is
// generated, and a texture a finished tile lets go of waits here for the next tile of its size
// instead of being destroyed. No limit and no eviction: a texture stays until the pool is
// cleared or dies. The entries are the textures' own objects (a texture or a texture pair).
//
// The planet height and diffuse textures keep one process-wide pool each. Any thread; every
// operation takes the pool's lock (callers must not hold it).
class QVTexturePool
{
public:
    QVTexturePool() = default;
    // Deletes every pooled texture (Clear).
    virtual ~QVTexturePool();
    QVTexturePool(const QVTexturePool&) = delete;
    QVTexturePool& operator=(const QVTexturePool&) = delete;

    // Keeps a texture under its size key. Called from the last release of a pooled texture,
    // whose reference count is 0 then: the pool owns it from here on.
    void ReturnTexture(int32_t inSizeKey, QVRefObject* inTexture);
    // The first texture kept under the size key, taken out of the pool (its reference count
    // is still 0: the caller takes the first reference), or null.
    QVRefObject* TakeTexture(int32_t inSizeKey);
    // The same with the texture returned last (the one most likely still in the caches).
    QVRefObject* TakeLastTexture(int32_t inSizeKey);
    // Textures kept under the key.
    int32_t GetCount(int32_t inSizeKey) const;
    // The keys that have held a texture, ascending.
    QVArray<int32_t> GetSizeKeys() const;
    // Deletes every pooled texture (each key's from the last to the first) and forgets the keys.
    void Clear();

private:
    mutable QVMutex mLock;
    std::unordered_map<int32_t, QVArray<QVRefObject*>> mTextures;
};
