#pragma once

#include "render/shaders/QVShaderCacheEntry.h"
#include "render/shaders/QVShaderKey.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVShaderBlob.h"
#include "runtime/text/QVString.h"

#include <memory>
#include <unordered_map>

// Every compiled shader, in memory and on disk. Each compiled key has one ".qvs" file in a
// "ShaderCache\" folder beside its effect file; the file's name encodes the whole key, so the
// cache needs no index and a shader can be recompiled from its file name alone. A cached
// program is used while its effect file is not newer than its cache file.
//
// A cache file holds a little-endian int32 byte count and that many bytes of SPIR-V. Files are
// checked when loaded: the count must be the rest of the file, the program must begin with
// the SPIR-V magic word and pass the SPIR-V validator (cache folders of mods are outside
// input); anything else (a truncated or padded file, a program of another platform, a stray or
// crafted file) is refused and the shader compiled again.
//
// No lock: built on the main thread before the render thread starts, used afterwards on the
// render thread only.
class QVShaderCache
{
public:
    QVShaderCache() = default;
    virtual ~QVShaderCache();
    QVShaderCache(const QVShaderCache&) = delete;
    QVShaderCache& operator=(const QVShaderCache&) = delete;

    // Fills the define-to-token table (22 rows) and the reverse table.
    void InitFileTokens();
    void ClearFileTokens();

    // The cache file name of a key: base name, "-" model, "-" entry point, "-" token "-" value
    // per define, ".qvs". A define without a token is reported and written with an empty one.
    QVString EncodeFileName(const QVShaderKey& inKey) const;
    // Fills an empty key from a cache file name (see the class comment of the format). Unknown
    // tokens are reported and their define left out.
    void DecodeFileName(const QVString& inFileName, QVShaderKey& outKey) const;

    // The entry under the path (letter case ignored), or null.
    QVShaderCacheEntry* FindEntry(const QVString& inPath) const;
    // Stores the blob under the path with the file's current data; reported and nothing stored
    // when the file is not there.
    void SetCacheEntry(QVShaderBlob* inBlob, const QVString& inPath);
    // Reads one cache file into an entry (two attempts); a file that is not a cache file of
    // this platform is refused with a report.
    void LoadCacheFile(const QVString& inPath);
    // Every non-empty file of the folder, whatever its extension.
    void LoadCacheDirectory(const QVString& inFolder);
    // The Shaders cache folder, then the same folder under every mod folder.
    void LoadAllCaches();
    // Creates inFolder + "ShaderCache\" when it is not a folder yet.
    static void EnsureCacheDirectory(const QVString& inFolder);
    // The folder of the key's effect file + "ShaderCache\" + the encoded name.
    QVString GetCacheFilePath(const QVShaderKey& inKey) const;
    // The cached program of the key with a reference for the caller, or null. Reads the effect
    // file's time into the key; a newer effect file makes the entry stale: its file is deleted,
    // the entry dropped and null returned.
    QVSmartReference<QVShaderBlob> LookupCache(QVShaderKey& ioKey);
    // Writes the key's cache file anew and stores its entry.
    void WriteCacheFile(const QVShaderKey& inKey, QVShaderBlob* inBlob);

    int32_t GetEntryCount() const { return static_cast<int32_t>(mEntries.size()); }
    // Appends the file names (name and extension) of every entry.
    void GetEntryFileNames(QVArray<QVString>& ioNames) const;
    void ClearEntries() { mEntries.clear(); }

    // True when a stored program can be a cache file's content: SPIR-V, whole words.
    static bool IsProgram(const QVShaderBlob* inBlob);

protected:
    static QVString LowerCase(const QVString& inPath);

    std::unordered_map<QVString, std::unique_ptr<QVShaderCacheEntry>> mEntries;
    std::unordered_map<QVEnum, QVEnum> mDefineTokens;
    std::unordered_map<QVEnum, QVEnum> mTokenDefines;
};
