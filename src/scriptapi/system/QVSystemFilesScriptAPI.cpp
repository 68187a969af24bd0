#include "scriptapi/core/QVScriptAPIParts.h"

#include "game/QVGameplayContext.h"
#include "runtime/context/QVContext.h"
#include "runtime/core/QVDate.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFilePath.h"
#include "runtime/io/QVFileSystem.h"
#include "runtime/io/QVSafePath.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "shell/QVShellOpen.h"
#include "shell/QVSystem_Windows.h"

#include <luabind/luabind.hpp>

// The System namespace's files, downloads and operating system: folder names, folder listings
// (the mods' folders too), temporary names, moving and copying files, the working folder, the
// file browser and the web browser, the clipboard, the screen and the window's focus, and the
// downloads. Every path a script gives stays inside the game's folders.

namespace
{
QVString QVGetDirectoryName(const char* inKey)
{
    return QVContext::GetDirectoryName(QVEnum(inKey ? inKey : ""));
}

// Appends one table per file of the folder to ioList after its last index. A folder outside the
// game's folders is reported and adds nothing.
void AppendFiles(lua_State* inState, const QVString& inFolder, luabind::object& ioList, int32_t& ioIndex)
{
    if (!QVIsSafeRelativePath(inFolder))
    {
        QV_REPORT_ERROR("GetFilesInDirectory refused a folder outside the game's folders: " + inFolder);
        return;
    }
    QVArray<QVFilePath> entries;
    QVListDirectory(inFolder, entries);
    for (const QVFilePath& entry : entries)
    {
        luabind::object file = luabind::newtable(inState);
        file["Path"] = inFolder + entry.GetFileName();
        file["Filename"] = entry.GetFileName();
        file["BaseFilename"] = entry.GetName();
        file["Extension"] = entry.GetExtension();
        file["HasVersion"] = entry.IsNumbered();
        file["ModifiedDate"] = QVDate(entry.GetLastWriteTime());
        ioList[ioIndex++] = file;
    }
}

luabind::object QVGetFilesInDirectory(const QVString& inFolder, lua_State* inState)
{
    luabind::object list = luabind::newtable(inState);
    int32_t index = 1;
    AppendFiles(inState, inFolder, list, index);
    return list;
}

// The folder's files first, then those of the same folder in each mod, in the mods' load order.
luabind::object QVGetFilesInDirectoryIncludingMods(const QVString& inFolder, lua_State* inState)
{
    luabind::object list = luabind::newtable(inState);
    int32_t index = 1;
    AppendFiles(inState, inFolder, list, index);
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
    {
        for (const QVString& mod : gameplay->GetModFolders())
            AppendFiles(inState, mod + inFolder, list, index);
    }
    return list;
}

QVString QVGetTempFilename()
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? gameplay->GetTempFilename() : QVString();
}

bool MoveFile(const QVString& inFrom, const QVString& inTo, bool inReplace)
{
    return QVMoveFileChecked(inFrom, inTo, inReplace);
}

void CopyFile(const QVString& inFrom, const QVString& inTo, bool inReplace)
{
    QVCopyFileChecked(inFrom, inTo, inReplace);
}

void QVDownloadFile(const QVString& inURL)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->DownloadFile(inURL);
}

float QVGetDownloadProgress()
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? gameplay->GetDownloadProgress() : 0.0f;
}

int32_t QVGetDownloadCount()
{
    const QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? gameplay->GetDownloadCount() : 0;
}
} // namespace

luabind::scope QVBindSystemFiles()
{
    return (luabind::def("GetDirectoryName", &QVGetDirectoryName),
            luabind::def("GetFilesInDirectory", &QVGetFilesInDirectory),
            luabind::def("GetFilesInDirectoryIncludingMods", &QVGetFilesInDirectoryIncludingMods),
            luabind::def("GetTempFilename", &QVGetTempFilename), luabind::def("MoveFile", &MoveFile),
            luabind::def("CopyFile", &CopyFile), luabind::def("GetWorkingDirName", &QVGetWorkingDirectoryName),
            luabind::def("OpenExplorer", &QVOpenExplorer), luabind::def("OpenWebBrowser", &QVOpenWebBrowser),
            luabind::def("GetClipboardText", &QVGetClipboardText), luabind::def("GetScreenSize", &QVGetScreenSize),
            luabind::def("GetWindowHasFocus", &QVGetWindowHasFocus), luabind::def("DownloadFile", &QVDownloadFile),
            luabind::def("GetDownloadProgress", &QVGetDownloadProgress),
            luabind::def("GetDownloadCount", &QVGetDownloadCount));
}
