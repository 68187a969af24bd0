#include "game/profile/QVModLoadOrder.h"

#include "platform/os/QVOSPath.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/io/QVFileSystem.h"
#include "runtime/io/QVSafePath.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace
{
constexpr const char* QV_LOAD_ORDER_FILE = "Mods\\LoadOrder.lua";

// Plain ASCII lower case: folder names are matched without regard to case.
QVString ToLower(const QVString& inText)
{
    std::string text = inText.GetStd();
    for (char& character : text)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return QVString(text);
}

bool IsDirectory(const QVString& inPath)
{
    std::error_code error;
    return std::filesystem::is_directory(QVOSResolvePath(inPath.GetView()), error);
}

// A mod folder that is a symbolic link leads anywhere on the machine (the mod's files are read
// and its scripts run from there): such a folder is refused with a report.
bool IsRefusedLink(const QVString& inPath)
{
    std::string path = inPath.GetStd();
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    std::error_code error;
    if (!std::filesystem::is_symlink(QVOSResolvePath(path), error))
        return false;
    QV_REPORT_ERROR("InitMods: Mod folder refused, a link to a folder elsewhere: " + inPath);
    return true;
}

bool Contains(const QVArray<QVString>& inList, const QVString& inPath)
{
    for (const QVString& entry : inList)
    {
        if (entry == inPath)
            return true;
    }
    return false;
}

void Register(QVArray<QVString>& ioList, const QVString& inPath)
{
    QVLog::Write("InitMods: Registering Mod (", QVString(ioList.GetCount() + 1), "):\t", inPath);
    ioList.Add(inPath);
}

// The names of the load-order file, as long as they are strings, registered when their folder
// exists.
void ReadLoadOrder(const QVScriptVar& inGlobals, const QVString& inModsFolder, QVArray<QVString>& ioList)
{
    const QVScriptVar loaded = inGlobals.CallMemberFunction("QVLoadLuaDataFile", QV_LOAD_ORDER_FILE, 0);
    if (!loaded.IsTable())
    {
        QVLog::Write("InitMods: Unable to load Mods\\LoadOrder.lua. Value is type: ", loaded.GetTypeName());
        return;
    }
    const QVScriptVar list = loaded.GetTableValue("ModList");
    QVLog::Write("InitMods: Mods\\LoadOrder.lua loaded.");
    int32_t itemCount = 0;
    if (list.IsTable())
    {
        for (int32_t index = 1;; ++index)
        {
            const QVScriptVar entry = list.GetTableValue(index);
            if (!entry.IsString())
                break;
            ++itemCount;
            const QVString name = entry.AsString("");
            if (!QVIsPlainFileName(name))
            {
                QV_REPORT_ERROR("InitMods: Mod name refused, not a plain folder name: " + name);
                continue;
            }
            const QVString path = ToLower(inModsFolder + name + "\\");
            if (IsDirectory(path) && !IsRefusedLink(path))
                Register(ioList, path);
        }
    }
    QVLog::Write("InitMods: Mods\\LoadOrder.lua finished loading. Item count: ", QVString(itemCount),
                 " - Valid path count: ", QVString(ioList.GetCount()));
}

// The load order to write: each path without the lower-cased Mods folder and the last "\".
QVScriptVar MakeModList(QVScript& ioScript, const QVArray<QVString>& inList, const QVString& inModsFolder)
{
    const std::string prefix = ToLower(inModsFolder).GetStd();
    QVScriptVar names = ioScript.NewTable();
    int32_t index = 1;
    for (const QVString& path : inList)
    {
        std::string name = path.GetStd();
        if (name.compare(0, prefix.size(), prefix) == 0)
            name.erase(0, prefix.size());
        if (!name.empty() && name.back() == '\\')
            name.pop_back();
        names.SetTableValue(index++, QVString(name));
    }
    QVScriptVar table = ioScript.NewTable();
    table.SetTableValue("ModList", names);
    return table;
}
} // namespace

void QVModLoadOrder::InitMods(QVContext& ioContext)
{
    const QVString modsFolder = QVContext::GetDirectoryName(QV_DIR_MODS);
    QVArray<QVString>& list = ioContext.GetModFolders();
    list.RemoveAll();
    QVScript* script = ioContext.GetScript();
    if (!IsDirectory(modsFolder))
    {
        QVMakeDirectory(modsFolder);
        return;
    }
    if (!script)
        return;
    const QVScriptVar globals = script->GetGlobals();
    ReadLoadOrder(globals, modsFolder, list);

    // The folders the order does not name follow, in the order of the listing.
    QVArray<QVString> folders(1);
    QVListSubdirectories(modsFolder, folders);
    for (const QVString& folder : folders)
    {
        const QVString path = ToLower(folder);
        if (!Contains(list, path) && !IsRefusedLink(path))
            Register(list, path);
    }
    globals.CallSaveLuaDataFile(QV_LOAD_ORDER_FILE, MakeModList(*script, list, modsFolder));
}
