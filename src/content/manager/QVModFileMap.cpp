/*
 * Finds the mods' replacement files on disk and answers path lookups from a map keyed by
 * lower-cased relative path. SetModPaths walks the mods in load order and has RegisterModFolder
 * list each data folder; Resolve then needs no disk access. The lock covers the map alone, not the
 * list of mod folders.
 */
#include "content/manager/QVModFileMap.h"

#include "platform/os/QVOSFiles.h"
#include "platform/os/QVOSPath.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/io/QVFileSystem.h"

QVModFileMap::QVModFileMap() : mModPaths(1)
{
}

QVString QVModFileMap::ToLowerCase(const QVString& inPath)
{
    std::string lower = inPath.GetStd();
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return QVString(std::move(lower));
}

// Does not empty the map first: files registered before stay until ClearModFiles or until a file
// with the same key replaces them.
void QVModFileMap::SetModPaths(const QVArray<QVString>& inModPaths)
{
    mModPaths = inModPaths;
    const QVEnum folders[] = {QV_DIR_MODELS,    QV_DIR_TEXTURES, QV_DIR_MUSIC,       QV_DIR_SOUNDS,
                              QV_DIR_INTERIORS, QV_DIR_SHADERS,  QV_DIR_LOCALIZATION};
    for (const QVString& modPath : mModPaths)
    {
        for (const QVEnum folder : folders)
            RegisterModFolder(modPath, QVContext::GetDirectoryName(folder));
    }
}

// The strings are joined as they are, so both the mod path and the folder must already end in a
// separator.
void QVModFileMap::RegisterModFolder(const QVString& inModPath, const QVString& inFolder)
{
    const QVString full = inModPath + inFolder;
    QVOSFileInfo info;
    if (full.IsEmpty() || QVOSGetFileInfo(full.GetStd(), info) != 0 || !info.isDirectory)
        return;
    QVArray<QVFilePath> entries;
    if (!QVListDirectory(full, entries))
        return;
    for (const QVFilePath& entry : entries)
    {
        const QVString relative = inFolder + entry.GetFileName();
        // The mod file under its real name on disk: mod folders come lower-cased from the
        // mods list, and a lower-cased path opens on Windows but not on Linux.
        const QVString file(QVOSToLogicalPath(QVOSResolvePath((inModPath + relative).GetStd())));
        QVScopedLock lock(mLock);
        // Assignment overwrites, which is what lets a later mod win.
        mModFiles[ToLowerCase(relative)] = file;
    }
}

// Looks up once and does not resolve the result again. The path is copied out while the lock is
// held.
QVString QVModFileMap::Resolve(const QVString& inPath) const
{
    const QVString key = ToLowerCase(inPath);
    QVScopedLock lock(mLock);
    const auto found = mModFiles.find(key);
    return found != mModFiles.end() ? found->second : inPath;
}

int32_t QVModFileMap::GetModFileCount() const
{
    QVScopedLock lock(mLock);
    return static_cast<int32_t>(mModFiles.size());
}

void QVModFileMap::ClearModFiles()
{
    QVScopedLock lock(mLock);
    mModFiles.clear();
}
