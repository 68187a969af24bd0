#pragma once

#include "content/records/QVDataShaderCache.h"
#include "content/records/QVDataTexture.h"
#include "content/registries/QVRecordTable.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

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

    // A copy of the texture record of the name; an all-zero record (not initialised) without.
    QVDataTexture GetTextureData(QVEnum inName) const { return mTextures.Find(inName); }
    bool HasTextureData(QVEnum inName) const { return mTextures.Has(inName); }
    // Finds or creates the record of the name and loads it from the table.
    void SetTextureData(const QVTable& inTable, QVEnum inName) { mTextures.Load(inName, &inTable); }
    // Appends the name of every texture record.
    void GetTextureFiles(QVArray<QVEnum>& ioNames) const { mTextures.GetNames(ioNames); }
    void ClearTextures() { mTextures.Clear(); }

    void SetShaderCacheEntry(const QVTable& inTable, QVEnum inName) { mShaderCacheEntries.Load(inName, &inTable); }
    // A copy of the shader-cache record of the name (the editor lists them); empty without.
    QVDataShaderCache GetShaderCacheEntry(QVEnum inName) const { return mShaderCacheEntries.Find(inName); }
    int32_t GetShaderCacheEntryCount() const { return mShaderCacheEntries.GetCount(); }
    void ClearShaderCacheEntries() { mShaderCacheEntries.Clear(); }

private:
    QVRecordTable<QVDataTexture> mTextures;
    QVRecordTable<QVDataShaderCache> mShaderCacheEntries;
};
