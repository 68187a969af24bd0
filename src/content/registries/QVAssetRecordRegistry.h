#pragma once

#include "content/records/QVDataShaderCache.h"
#include "content/records/QVDataTexture.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"

#include <cstdint>
#include <unordered_map>

class QVTable;

// The content manager's records of the asset files: a texture record per image file name
// (texture lock) and a shader-cache record per cache file (shader-cache lock). The scans make
// them from the files; the data scripts of the categories "Textures" and "ShaderCache" load
// them. Getters return copies.
class QVAssetRecordRegistry
{
public:
    QVAssetRecordRegistry() = default;
    QVAssetRecordRegistry(const QVAssetRecordRegistry&) = delete;
    QVAssetRecordRegistry& operator=(const QVAssetRecordRegistry&) = delete;

    // An all-zero record (not initialised) for a name without one.
    QVDataTexture GetTextureData(QVEnum inName) const;
    bool HasTextureData(QVEnum inName) const;
    // Finds or creates the record of the name and loads it from the table.
    void SetTextureData(const QVTable& inTable, QVEnum inName);
    // Appends the name of every texture record.
    void GetTextureFiles(QVArray<QVEnum>& ioNames) const;
    void ClearTextures();

    void SetShaderCacheEntry(const QVTable& inTable, QVEnum inName);
    // An empty record for a name without one.
    QVDataShaderCache GetShaderCacheEntry(QVEnum inName) const;
    int32_t GetShaderCacheEntryCount() const;
    void ClearShaderCacheEntries();

private:
    mutable QVMutex mTextureLock;
    std::unordered_map<QVEnum, QVDataTexture> mTextures;
    mutable QVMutex mShaderCacheLock;
    std::unordered_map<QVEnum, QVDataShaderCache> mShaderCacheEntries;
};
