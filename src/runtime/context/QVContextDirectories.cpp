/*
 * Turns a directory key into a folder path through a fixed table, which the first lookup builds
 * and later ones only read. Paths end in a backslash, except the script data prefix, so callers
 * append names directly. An unlisted key is reported and gives an empty string.
 */
#include "runtime/context/QVContext.h"

#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"

#include <unordered_map>

namespace
{
// The folders of the directory keys, relative to the working folder. Built on first use, after
// the names were interned.
const std::unordered_map<QVEnum, QVString>& GetDirectoryTable()
{
    // A static local is initialised once even if several threads make the first call together;
    // afterwards the const table is read without a lock.
    static const std::unordered_map<QVEnum, QVString> table = [] {
        // Changing one of these roots moves the folders built on it: QV_DIR_TEMP becomes
        // "UserData\Temp\" through userData.
        const QVString data = "Data\\";
        const QVString userData = "UserData\\";
        const QVString shaders = "Shaders\\";
        const QVString scripts = "Scripts\\";
        return std::unordered_map<QVEnum, QVString>{
            {QV_DIR_DATA, data},
            {QV_DIR_TEXTURES, data + "Textures\\"},
            {QV_DIR_MODELS, data + "Models\\"},
            {QV_DIR_DOCUMENTS, data + "Documents\\"},
            {QV_DIR_MUSIC, data + "Music\\"},
            {QV_DIR_SOUNDS, data + "Sounds\\"},
            {QV_DIR_FONTS, data + "Fonts\\"},
            {QV_DIR_INTERIORS, data + "Interiors\\"},
            {QV_DIR_LOCALIZATION, data + "Localization\\"},
            {QV_DIR_USERDATA, userData},
            {QV_DIR_TEMP, userData + "Temp\\"},
            {QV_DIR_SHADERS, shaders},
            {QV_DIR_SHADERCACHE, shaders + "ShaderCache\\"},
            {QV_DIR_SHADERCACHE_LOCAL, "ShaderCache\\"},
            {QV_DIR_SCRIPTS, scripts},
            // A prefix: the context name and "\" follow ("Scripts\DataRender\").
            {QV_DIR_SCRIPTDATA_PARTIAL, scripts + "Data"},
            {QV_DIR_MODS, "Mods\\"},
        };
    }();
    return table;
}
} // namespace

QVString QVContext::GetDirectoryName(QVEnum inKey)
{
    const std::unordered_map<QVEnum, QVString>& table = GetDirectoryTable();
    const auto found = table.find(inKey);
    if (found != table.end())
        return found->second;
    // A file name appended to the empty result would be looked up in the working folder.
    QV_REPORT_ERROR("GetDirectoryName(): Not recognized: " + inKey.GetString());
    return QVString();
}
