#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/core/QVMutex.h"
#include "runtime/text/QVString.h"

#include <cstdint>
#include <unordered_map>

// The installed mods' replacements of data files (the content manager's mod paths): the mod
// folders in load order, and for every data file a mod supplies, the mod's file that replaces
// the game's own file of the same relative path. Every loader that opens a data file passes its
// path through Resolve.
//
// The data folders mods can override, in registration order: models, textures, music, sounds,
// interiors, shaders, localization. Fonts and documents cannot be overridden. Only the top level
// of each folder counts.
//
// The map is filled at start-up on the main thread before the other context threads start and
// read afterwards by any thread, under the mod lock. The mod-path array has no lock: it is set
// at start-up and only read afterwards.
class QVModFileMap
{
public:
    QVModFileMap();
    QVModFileMap(const QVModFileMap&) = delete;
    QVModFileMap& operator=(const QVModFileMap&) = delete;

    // The path lower-cased letter by letter ("C" locale: only A-Z change), the form of the
    // map's keys.
    static QVString ToLowerCase(const QVString& inPath);

    // Keeps a copy of the mod folders (each ending in a separator, in load order) and registers
    // the overridable data folders of each, mod by mod, so a later mod's file replaces an
    // earlier one's.
    void SetModPaths(const QVArray<QVString>& inModPaths);
    // Registers the files directly inside modPath + folder (folder as GetDirectoryName gives
    // it): the lower-cased folder + file name maps to the mod's file, under its real name on
    // disk. A folder that does not exist registers nothing.
    void RegisterModFolder(const QVString& inModPath, const QVString& inFolder);
    // The mod file that replaces the data file at inPath (letter case ignored), or inPath
    // unchanged, in the case it was given in.
    QVString Resolve(const QVString& inPath) const;

    const QVArray<QVString>& GetModPaths() const { return mModPaths; }
    int32_t GetModFileCount() const;
    // Forgets the registered files; the mod folders stay.
    void ClearModFiles();

private:
    QVArray<QVString> mModPaths;
    mutable QVMutex mLock;
    // Lower-cased data path -> mod file path.
    std::unordered_map<QVString, QVString> mModFiles;
};
