#pragma once

#include "render/QVTexture.h"
#include "runtime/QVArray.h"
#include "runtime/QVMutex.h"

#include <cstdint>
#include <unordered_map>

// Textures of one kind kept for reuse, by size key: planet textures are made while terrain is
// generated, and a texture a finished tile lets go of waits here for the next tile of its size
// instead of being destroyed. No limit and no eviction: a texture stays until the pool dies.
//
// The renderer holds one pool for planet height textures and one for planet diffuse textures.
// Any thread; every operation takes the pool's lock (callers must not hold it).
class QVTexturePool
{
public:
    QVTexturePool() = default;
    // Deletes every pooled texture (each key's from the last to the first).
    virtual ~QVTexturePool();
    QVTexturePool(const QVTexturePool&) = delete;
    QVTexturePool& operator=(const QVTexturePool&) = delete;

    // Keeps a texture under its size key. Called from the last release of a pooled texture,
    // whose reference count is 0 then: the pool owns it from here on.
    void ReturnTexture(int32_t inSizeKey, QVTexture* inTexture);
    // The first texture kept under the size key, taken out of the pool (its reference count
    // is still 0: the caller takes the first reference), or null.
    QVTexture* TakeTexture(int32_t inSizeKey);
    // Textures kept under the key.
    int32_t GetCount(int32_t inSizeKey) const;

private:
    mutable QVMutex mLock;
    std::unordered_map<int32_t, QVArray<QVTexture*>> mTextures;
};
