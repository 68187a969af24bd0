/*
 * Keeps texture records and shader-cache records by name, each kind in a map with a lock of its
 * own. Setters load an entry from a table and getters copy one out. No method here takes both
 * locks, so work on one map does not hold up the other.
 */
#include "content/registries/QVAssetRecordRegistry.h"

#include "runtime/containers/QVTable.h"

QVDataTexture QVAssetRecordRegistry::GetTextureData(QVEnum inName) const
{
    QVScopedLock lock(mTextureLock);
    const auto found = mTextures.find(inName);
    // The copy is made before the lock is released, so a later load or clear cannot change what
    // the caller holds.
    return found != mTextures.end() ? found->second : QVDataTexture();
}

bool QVAssetRecordRegistry::HasTextureData(QVEnum inName) const
{
    QVScopedLock lock(mTextureLock);
    return mTextures.find(inName) != mTextures.end();
}

void QVAssetRecordRegistry::SetTextureData(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mTextureLock);
    // A new name gets a default record first; a known one is loaded in place, under the lock, so
    // getters never see it half loaded.
    mTextures[inName].Load(&inTable);
}

void QVAssetRecordRegistry::GetTextureFiles(QVArray<QVEnum>& ioNames) const
{
    QVScopedLock lock(mTextureLock);
    for (const auto& [name, texture] : mTextures)
        ioNames.Add(name);
}

void QVAssetRecordRegistry::ClearTextures()
{
    QVScopedLock lock(mTextureLock);
    mTextures.clear();
}

void QVAssetRecordRegistry::SetShaderCacheEntry(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mShaderCacheLock);
    mShaderCacheEntries[inName].Load(&inTable);
}

QVDataShaderCache QVAssetRecordRegistry::GetShaderCacheEntry(QVEnum inName) const
{
    QVScopedLock lock(mShaderCacheLock);
    const auto found = mShaderCacheEntries.find(inName);
    return found != mShaderCacheEntries.end() ? found->second : QVDataShaderCache();
}

int32_t QVAssetRecordRegistry::GetShaderCacheEntryCount() const
{
    QVScopedLock lock(mShaderCacheLock);
    return static_cast<int32_t>(mShaderCacheEntries.size());
}

void QVAssetRecordRegistry::ClearShaderCacheEntries()
{
    QVScopedLock lock(mShaderCacheLock);
    mShaderCacheEntries.clear();
}
