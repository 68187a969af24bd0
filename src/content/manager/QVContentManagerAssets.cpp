#include "content/manager/QVAssetMessages.h"
#include "content/manager/QVAssetReloadHandler.h"
#include "content/manager/QVContentManager.h"
#include "content/records/QVDataCategory.h"
#include "content/records/QVImageFile.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/context/QVParallelFor.h"
#include "runtime/context/QVMessage.h"
#include "runtime/io/QVFilePath.h"
#include "runtime/io/QVFileSystem.h"
#include "runtime/script/QVScript.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

// The texture and shader-cache records, the scans that make them from the files, and the hot
// reload of changed models and textures. Records are copied out under their lock, worked on
// outside it (decoding, file access) and stored back through their setters.

namespace
{
QVString LowerExtension(const QVFilePath& inFile)
{
    std::string extension = inFile.GetExtension().GetStd();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return QVString(std::move(extension));
}

bool IsImageFile(const QVFilePath& inFile)
{
    const QVString extension = LowerExtension(inFile);
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".bmp";
}

// One image file of a scanned texture folder: its record and, when the record needs it, the
// image decoded with three channels.
struct ScannedTexture
{
    QVEnum mName;
    QVDataTexture mRecord;
    QVString mPath;
    std::unique_ptr<QVImageFile> mpImage;
};

// Decodes the images the entries ask for, on up to one thread per processor; the decoding
// touches nothing but the files and the entries' own images.
void DecodeScannedTextures(std::vector<ScannedTexture>& ioEntries)
{
    std::vector<ScannedTexture*> pending;
    for (ScannedTexture& entry : ioEntries)
    {
        if (entry.mpImage)
            pending.push_back(&entry);
    }
    QVParallelFor(pending.size(), [&pending](size_t inIndex) {
        pending[inIndex]->mpImage->LoadPath(pending[inIndex]->mPath, 3);
    });
}
} // namespace

void QVContentManager::ScanTextures()
{
    QVScript* script = GetCurrentScript("ScanTextures");
    if (!script)
        return;
    const QVString folder = QVContext::GetDirectoryName(QV_DIR_TEXTURES);
    ScanTextureFolder(folder, *script);
    // A copy: the mod list is not locked.
    const QVArray<QVString> mods = GetModPaths();
    for (const QVString& mod : mods)
        ScanTextureFolder(mod + folder, *script);
}

void QVContentManager::ScanTextureFolder(const QVString& inFolder, QVScript& ioScript)
{
    QVArray<QVFilePath> files;
    QVListDirectory(inFolder, files);
    // The images whose records need them are decoded first, several at once (a saved sky is six
    // large images); the records are then made one by one in listing order.
    std::vector<ScannedTexture> scanned;
    for (const QVFilePath& file : files)
    {
        if (!IsImageFile(file))
            continue;
        ScannedTexture entry;
        entry.mName = QVEnum(file.GetFileName());
        entry.mRecord = GetTextureData(entry.mName);
        if (entry.mRecord.NeedsImage(entry.mName, entry.mName))
        {
            entry.mPath = QVImageFile::FindPath(entry.mName);
            entry.mpImage = std::make_unique<QVImageFile>();
        }
        scanned.push_back(std::move(entry));
    }
    DecodeScannedTextures(scanned);
    for (ScannedTexture& entry : scanned)
    {
        const QVEnum name = entry.mName;
        QVDataTexture& texture = entry.mRecord;
        // An image that cannot be decoded gets no record: a record under the empty name would
        // stand for no texture at all.
        if (!(entry.mpImage ? texture.ReadImage(name, name, *entry.mpImage) : texture.ReadImage(name, name)))
            continue;
        QVScriptVar table = ioScript.NewTable();
        if (!table.IsTable())
            return;
        texture.Save(table);
        // Filed under the table's "Name", which also loads the record of that name.
        SetDataScript(QVDataCategory::QV_DATA_TEXTURES, table);
    }
}

void QVContentManager::ScanShaderCache()
{
    QVScript* script = GetCurrentScript("ScanShaderCache");
    if (!script)
        return;
    QVArray<QVFilePath> files;
    QVListDirectory(QVContext::GetDirectoryName(QV_DIR_SHADERCACHE), files);
    for (const QVFilePath& file : files)
    {
        if (LowerExtension(file) != ".qvs")
            continue;
        const QVEnum name(file.GetName());
        const QVEnum path(file.GetFullPath());
        QVDataShaderCache entry = GetShaderCacheEntry(name);
        entry.Refresh(name, path);
        QVScriptVar table = script->NewTable();
        if (!table.IsTable())
            return;
        entry.Save(table);
        // Filed under the table's name; the record under the file's name.
        mDataScripts.StoreDataScript(QVDataCategory::QV_DATA_SHADER_CACHE, table.GetEnum("Name", QVEnum()), table);
        SetShaderCacheEntry(table, name);
    }
}

void QVContentManager::SearchForNewAssets()
{
    QVContext* context = QVContext::GetCurrentContext();
    if (context && context->GetGameplayContext())
        context = context->GetGameplayContext();
    if (!context)
        return;
    const QVScriptVar option = context->GetOption("SearchForNewAssets");
    if (!option.IsBool() || !option.AsBool(false))
        return;

    // Models: dropped from the registry, and the entities drawn with them rebuilt.
    {
        const bool first = mModelScanTime == 0;
        QVArray<QVString> paths;
        const int64_t latest = QVGetFilesModifiedSince(QVContext::GetDirectoryName(QV_DIR_MODELS), paths, mModelScanTime);
        if (!first)
        {
            for (const QVString& path : paths)
            {
                const QVEnum key(QVFilePath(path).GetFileName());
                DropModel(key.GetString());
                if (mpAssetReloadHandler)
                    mpAssetReloadHandler->RefreshEntitiesWithModel(key);
            }
        }
        if (mModelScanTime < latest)
            mModelScanTime = latest;
    }

    // Textures: the render context releases its copy and loads the file again when next used.
    {
        const bool first = mTextureScanTime == 0;
        QVArray<QVString> paths;
        const int64_t latest =
            QVGetFilesModifiedSince(QVContext::GetDirectoryName(QV_DIR_TEXTURES), paths, mTextureScanTime);
        QVContext* render = context->GetRenderContext();
        if (!first && render)
        {
            for (const QVString& path : paths)
            {
                QVMessage* message = QVMessage::Acquire(QV_MSG_RELEASE_TEXTURE);
                message->AddArgument(QVEnum(QVFilePath(path).GetFileName()));
                render->PostMessage(message);
            }
        }
        if (mTextureScanTime < latest)
            mTextureScanTime = latest;
    }
}
