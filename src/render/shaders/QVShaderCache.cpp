/*
 * Turns shader keys into cache file paths and back, and keeps the loaded programs in mEntries
 * under their lower-cased path. InitFileTokens must run before a key with defines is encoded or a
 * name with defines is decoded, since both token tables start empty. Programs enter through
 * LoadCacheFile, which checks them first, or through WriteCacheFile after a compile; both end in
 * SetCacheEntry. LookupCache builds the path from the key again, so it finds a loaded file only
 * when both paths agree apart from letter case.
 */
#include "render/shaders/QVShaderCache.h"

#include "content/manager/QVContentManager.h"
#include "platform/os/QVOSFiles.h"
#include "platform/shader/QVShaderResult.h"
#include "platform/shader/QVShaderValidate.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVBinaryFileStream.h"
#include "runtime/io/QVFileSystem.h"

#include <cctype>
#include <cstring>

namespace
{
struct TokenRow
{
    const char* define;
    const char* token;
};

// Each token must be unique, or the reverse table would lose a define, and must contain no "-" or
// ".", where DecodeFileName splits. Changing a token changes the file names, so files written
// under the old one are no longer found.
constexpr TokenRow kTokens[] = {
    {"QV_SHADER_DISABLE_PIXEL_OUT_COLOR1", "NOCOL"},
    {"QV_SHADER_NO_LIGHTING", "NOLIT"},
    {"QV_SHADER_CLEAR_DEPTH", "CLRDEP"},
    {"QV_SHADER_UNLIT", "UNLIT"},
    {"QV_SHADER_DIFFUSE_MAP", "DIFF"},
    {"QV_SHADER_NORMAL_MAP", "NORM"},
    {"QV_SHADER_VERTEX_LIGHTING", "VERTLIT"},
    {"QV_INSTANCING_COUNT", "INST"},
    {"QV_SHADER_PIXEL_LOGARITHMIC_DEPTH", "LOGDEP"},
    {"TEXTURE_INPUT_0", "TEX0"},
    {"TEXTURE_INPUT_1", "TEX1"},
    {"QV_SHADER_WRITE_DEPTH_BUFFER", "DEP"},
    {"QV_SHADER_WRITE_EMISSIVE", "EMIT"},
    {"QV_SHADER_PORTAL_SURFACE", "PORSUR"},
    {"QV_TERRAIN_TEXTURE_PLANET", "TPL"},
    {"QV_TERRAIN_TEXTURE_VERY_DISTANT", "TVD"},
    {"QV_TERRAIN_TEXTURE_DISTANT", "TDI"},
    {"QV_TERRAIN_TEXTURE_MID", "TMD"},
    {"QV_TERRAIN_TEXTURE_DETAIL", "TDE"},
    // The terrain layers a terrain tier shader blends (its value is the count).
    {"QV_TERRAIN_LAYERS", "TLAY"},
    {"QV_BLUR_VERTICAL", "BLURV"},
    {"QV_BLUR_HORIZONTAL", "BLURH"},
    {"QV_SHADER_MINMAX_FILTERING_SUPPORT", "MMF"},
};
} // namespace

QVShaderCache::~QVShaderCache() = default;

void QVShaderCache::InitFileTokens()
{
    for (const TokenRow& row : kTokens)
        mDefineTokens[QVEnum(row.define)] = QVEnum(row.token);
    for (const auto& [define, token] : mDefineTokens)
        mTokenDefines[token] = define;
}

void QVShaderCache::ClearFileTokens()
{
    mDefineTokens.clear();
    mTokenDefines.clear();
}

QVString QVShaderCache::LowerCase(const QVString& inPath)
{
    std::string text = inPath.GetStd();
    // The cast matters: std::tolower is undefined for a negative char other than EOF, which bytes
    // above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return QVString(std::move(text));
}

// For example, effect Blur, model ps_5_0, entry point Main and QV_BLUR_VERTICAL = 1 give
// "Blur-ps_5_0-Main-BLURV-1.qvs". The defines are written in key order, so the same defines in
// another order give another file.
QVString QVShaderCache::EncodeFileName(const QVShaderKey& inKey) const
{
    QVString name = inKey.mSource.GetName();
    name += "-";
    name += inKey.mShaderModel.GetString();
    name += "-";
    name += inKey.mEntryPoint.GetString();
    for (const QVShaderDefine& define : inKey.mDefines)
    {
        // Stays empty for an unknown define; both dashes are still written, so the later token and
        // value pairs keep their places.
        QVString token;
        const auto found = mDefineTokens.find(define.mName);
        if (found != mDefineTokens.end())
            token = found->second.GetString();
        else
            QV_REPORT_ERROR("Encoding shader cache filename. Macro unrecognized: " + define.mName.GetString());
        name += "-";
        name += token;
        name += "-";
        name += define.mValue.GetString();
    }
    name += ".qvs";
    return name;
}

void QVShaderCache::DecodeFileName(const QVString& inFileName, QVShaderKey& outKey) const
{
    // The segments that end at a "-" or "."; what follows the last delimiter (the extension)
    // is not one.
    QVArray<QVString> segments;
    const std::string& text = inFileName.GetStd();
    size_t begin = 0;
    // "Blur-ps_5_0-Main-BLURV-1.qvs" splits into Blur, ps_5_0, Main, BLURV and 1. The parts of a
    // name must therefore hold no "-" or "." of their own.
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '-' || text[i] == '.')
        {
            segments.Add(QVString(text.substr(begin, i - begin)));
            begin = i + 1;
        }
    }
    if (segments.IsEmpty())
        return;

    // The name carries no folder, so the shader folder is put in front of the effect's base name.
    outKey.mSource.Parse(QVContext::GetDirectoryName(QV_DIR_SHADERS) + segments[0] + ".fx");
    if (segments.GetCount() > 1)
        outKey.mShaderModel = QVEnum(segments[1]);
    if (segments.GetCount() > 2)
        outKey.mEntryPoint = QVEnum(segments[2]);
    // Defines start at segment 3 and take two segments each, so skipping an unknown token skips
    // its value too. A last token without a value gets an empty one.
    for (int32_t i = 3; i < segments.GetCount(); i += 2)
    {
        const auto found = mTokenDefines.find(QVEnum(segments[i]));
        if (found == mTokenDefines.end())
        {
            QV_REPORT_ERROR("Decoding shader cache filename. File token unrecognized: " + segments[i] +
                            "\n\nFilename: " + inFileName);
            continue;
        }
        QVShaderDefine define{found->second, QVEnum()};
        if (i + 1 < segments.GetCount())
            define.mValue = QVEnum(segments[i + 1]);
        outKey.mDefines.Add(define);
    }
}

// The map owns the entry: the pointer holds until LookupCache drops the entry as stale or
// ClearEntries runs.
QVShaderCacheEntry* QVShaderCache::FindEntry(const QVString& inPath) const
{
    const auto found = mEntries.find(LowerCase(inPath));
    return found != mEntries.end() ? found->second.get() : nullptr;
}

void QVShaderCache::SetCacheEntry(QVShaderBlob* inBlob, const QVString& inPath)
{
    // Read before the map is touched, so a missing file leaves an existing entry as it was.
    QVFilePath file;
    if (!QVGetFileData(inPath, file))
    {
        QV_REPORT_ERROR("QVShaderCache::SetCacheEntry() Cannot find cache file: " + inPath);
        return;
    }
    // An existing entry is refilled rather than replaced, so pointers from FindEntry stay valid
    // but then show the new file and blob.
    std::unique_ptr<QVShaderCacheEntry>& entry = mEntries[LowerCase(inPath)];
    if (!entry)
        entry = std::make_unique<QVShaderCacheEntry>();
    entry->mFile = file;
    entry->mpBlob = inBlob;
}

bool QVShaderCache::IsProgram(const QVShaderBlob* inBlob)
{
    // SPIR-V is a stream of 32-bit words with a five-word header, hence at least 5 * 4 = 20 bytes
    // and a multiple of 4.
    if (!inBlob || inBlob->GetBufferSize() < 20 || inBlob->GetBufferSize() % 4 != 0)
        return false;
    uint32_t magic = 0;
    std::memcpy(&magic, inBlob->GetBufferPointer(), sizeof(magic));
    return magic == QV_SHADER_SPIRV_MAGIC;
}

void QVShaderCache::LoadCacheFile(const QVString& inPath)
{
    // Only a failed open or read leads to the second attempt; a refused file returns at once.
    for (int32_t attempt = 0; attempt < 2; ++attempt)
    {
        QVBinaryFileStream stream;
        if (!stream.Open(inPath, true, false))
            continue;
        // Kept for the size check below: the count itself takes 4 bytes, so a program of 1000
        // bytes needs a file of 1004.
        const uint32_t fileSize = stream.GetSize();
        QVSmartReference<QVShaderBlob> blob = stream.ReadD3DBlob();
        stream.Close();
        if (!blob)
            continue;
        // The count must account for the whole file, and the bytes must be a program of ours;
        // a file that is read whole but is not one will not become one on a second read.
        if (fileSize != blob->GetBufferSize() + 4u || !IsProgram(blob.Get()))
        {
            QV_REPORT_ERROR("QVShaderCache::LoadCacheFile() Refused a file that is not a shader cache file: " + inPath);
            return;
        }
        // Cache files come from mods' folders too: the program must be a whole, valid module
        // before anything reflects it. A refused file is compiled again from its effect.
        std::string invalid;
        // Must follow IsProgram, which has made sure that the size divides evenly into words.
        if (!QVShaderValidate(static_cast<const uint32_t*>(blob->GetBufferPointer()), blob->GetBufferSize() / 4u,
                              invalid))
        {
            QV_REPORT_ERROR("QVShaderCache::LoadCacheFile() Refused a shader cache file that is not a valid program (" +
                            QVString(invalid) + "): " + inPath);
            return;
        }
        SetCacheEntry(blob.Get(), inPath);
        return;
    }
    QV_REPORT_ERROR("QVShaderCache::LoadCacheFile() Unable to load cache file: " + inPath);
}

void QVShaderCache::LoadCacheDirectory(const QVString& inFolder)
{
    QVArray<QVFilePath> files;
    QVListDirectory(inFolder, files);
    for (const QVFilePath& file : files)
    {
        // An empty file is passed over silently here; LoadCacheFile would report it.
        if (file.GetSize() > 0)
            LoadCacheFile(file.GetFullPath());
    }
}

void QVShaderCache::LoadAllCaches()
{
    const QVString cacheFolder = QVContext::GetDirectoryName(QV_DIR_SHADERCACHE);
    LoadCacheDirectory(cacheFolder);
    // The mod folders of the current context; without a context (tools, tests), those the
    // content manager keeps.
    QVContext* context = QVContext::GetCurrentContext();
    // The folder name is appended to each mod path as it stands, so the paths must already end in
    // a separator.
    const QVArray<QVString>& mods = context ? context->GetModFolders() : QVContentManager::Get().GetModPaths();
    for (const QVString& mod : mods)
        LoadCacheDirectory(mod + cacheFolder);
}

void QVShaderCache::EnsureCacheDirectory(const QVString& inFolder)
{
    const QVString folder = inFolder + QVContext::GetDirectoryName(QV_DIR_SHADERCACHE_LOCAL);
    QVOSFileInfo info;
    // A failed query counts as a missing folder.
    if (QVOSGetFileInfo(folder.GetStd(), info) != 0 || !info.isDirectory)
        QVMakeDirectory(folder);
}

QVString QVShaderCache::GetCacheFilePath(const QVShaderKey& inKey) const
{
    return inKey.mSource.GetDirectory() + QVContext::GetDirectoryName(QV_DIR_SHADERCACHE_LOCAL) + EncodeFileName(inKey);
}

QVSmartReference<QVShaderBlob> QVShaderCache::LookupCache(QVShaderKey& ioKey)
{
    // The path as spelled is for the disk, where letter case may matter; the lower-cased one is
    // only the map key.
    const QVString path = GetCacheFilePath(ioKey);
    const QVString lowerPath = LowerCase(path);
    const auto found = mEntries.find(lowerPath);
    if (found == mEntries.end())
        return nullptr;

    QVFilePath source;
    QVGetFileData(ioKey.mSource.GetFullPath(), source);
    ioKey.mSource.SetCreationTime(source.GetCreationTime());
    ioKey.mSource.SetLastWriteTime(source.GetLastWriteTime());
    ioKey.mSource.SetSize(source.GetSize());

    // Only a strictly newer effect file makes the entry stale: with a cache time of 100, an effect
    // time of 100 still uses it and 101 does not. The program is checked again because
    // WriteCacheFile stores blobs without that check.
    if (ioKey.mSource.GetLastWriteTime() > found->second->mFile.GetLastWriteTime() ||
        !IsProgram(found->second->mpBlob.Get()))
    {
        // The file goes with the entry, so that a later LoadAllCaches does not load it again.
        if (QVFileExists(path))
            QVDeleteFile(path);
        mEntries.erase(lowerPath);
        return nullptr;
    }
    return found->second->mpBlob;
}

void QVShaderCache::WriteCacheFile(const QVShaderKey& inKey, QVShaderBlob* inBlob)
{
    // Keeps the blob referenced until the call ends, whatever SetCacheEntry does to the entry's
    // old reference.
    const QVSmartReference<QVShaderBlob> blob(inBlob);
    EnsureCacheDirectory(inKey.mSource.GetDirectory());
    const QVString path = GetCacheFilePath(inKey);
    if (QVFileExists(path))
        QVDeleteFile(path);

    QVBinaryFileStream stream;
    // A failed open does not end the call: SetCacheEntry still runs, and if there is no file at
    // the path it reports that and stores nothing.
    if (!stream.Open(path, true, true))
        QV_REPORT_ERROR("Error creating shader cache file for: " + path);
    if (stream.IsOpen())
    {
        stream.WriteD3DBlob(blob.Get());
        stream.Close();
    }
    // Comes after Close, so the entry records the write time of the finished file, which
    // LookupCache compares with the effect's.
    SetCacheEntry(blob.Get(), path);
}

void QVShaderCache::GetEntryFileNames(QVArray<QVString>& ioNames) const
{
    // The order is that of the hash map. RecompileAll walks this separate list because compiling
    // changes mEntries.
    for (const auto& [path, entry] : mEntries)
        ioNames.Add(entry->mFile.GetFileName());
}
