// Fuzz target for the mods' load order and the folder map built from it, as the game makes them
// at start: any bytes are the file "Mods\LoadOrder.lua" in a working folder with three mods (one
// replaces a texture and a shader include, one a model, one is empty) and a folder that is a link
// to a mod outside the game's folders. The gameplay context's profile service reads the file
// through the data-file reader ("QVLoadLuaDataFile", QVRunDataFile with its limits), makes the
// list of mod folders (the named ones first, then the others) and writes the file back; the
// content manager's map of mod files (QVModFileMap) is filled from that list and asked for the
// files. A crash, a hang, a mod folder that is not a plain folder of "Mods\" or is listed twice,
// or a file of the linked mod that the map hands out is a finding.
#include "QVFuzzGameplay.h"
#include "content/manager/QVModFileMap.h"
#include "game/services/QVProfileInterface.h"
#include "runtime/io/QVSafePath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Load orders are a few lines; larger inputs only slow the fuzzer down.
constexpr size_t QV_MAX_INPUT = 1 << 16;
// The linked mod's texture: the map must never hand it out.
constexpr const char* QV_OUTSIDE_TEXTURE = "Data\\Textures\\Outside.png";

QVFuzzGameplay* gGame = nullptr;

void WriteFile(const std::filesystem::path& inPath, const std::string& inText)
{
    std::filesystem::create_directories(inPath.parent_path());
    std::ofstream(inPath, std::ios::binary | std::ios::trunc) << inText;
}

// "mods\" + a plain folder name + "\", and listed once.
bool IsModFolder(const QVArray<QVString>& inFolders, int32_t inIndex)
{
    const std::string path = inFolders[inIndex].GetStd();
    const std::string prefix = "mods\\";
    if (path.size() <= prefix.size() + 1 || path.compare(0, prefix.size(), prefix) != 0 || path.back() != '\\')
        return false;
    if (!QVIsPlainFileName(QVString(path.substr(prefix.size(), path.size() - prefix.size() - 1))))
        return false;
    for (int32_t other = 0; other < inIndex; ++other)
    {
        if (inFolders[other] == inFolders[inIndex])
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gGame = &QVFuzzGameplay::Start("tolvar-load-order-fuzz", true);
    const std::filesystem::path& folder = gGame->GetFolder();
    WriteFile(folder / "Mods" / "Alpha" / "Data" / "Textures" / "Crate.png", "alpha");
    WriteFile(folder / "Mods" / "Alpha" / "Shaders" / "TolvarCommon.fxh", "// alpha");
    WriteFile(folder / "Mods" / "Beta" / "Data" / "Models" / "Crate.qvm", "beta");
    std::filesystem::create_directories(folder / "Mods" / "Empty");
    WriteFile(folder / "Outside" / "Data" / "Textures" / "Outside.png", "outside");
    std::filesystem::create_directory_symlink(folder / "Outside", folder / "Mods" / "Linked");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    {
        std::ofstream file("Mods/LoadOrder.lua", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(inData), static_cast<std::streamsize>(inSize));
    }
    QVGameplayContext& gameplay = gGame->GetContext();
    gGame->GetSubsystems().GetProfile().InitMods(gameplay);
    const QVArray<QVString>& folders = gameplay.GetModFolders();
    // The three mods, whatever the file says; the link never.
    if (folders.GetCount() != 3)
        std::abort();
    for (int32_t index = 0; index < folders.GetCount(); ++index)
    {
        if (!IsModFolder(folders, index))
            std::abort();
    }
    QVModFileMap map;
    map.SetModPaths(folders);
    if (map.GetModFileCount() != 3 || map.Resolve(QVString(QV_OUTSIDE_TEXTURE)) != QVString(QV_OUTSIDE_TEXTURE))
        std::abort();
    if (map.Resolve(QVString("data\\textures\\crate.png")) == QVString("data\\textures\\crate.png"))
        std::abort();
    return 0;
}
