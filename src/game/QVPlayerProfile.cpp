/*
 * Keeps a player's name and three script tables and moves them between memory and a Lua data file.
 * Loading turns a checked name into a path, runs the scripts' loader and hands the result to
 * FromTable, which resets first and then takes over the entries of the right type. Saving builds a
 * new table with ToTable and passes it to the scripts' writer. A table stays nil until a getter or
 * ToTable needs it.
 */
#include "game/QVPlayerProfile.h"

#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/io/QVSafePath.h"
#include "runtime/script/QVScript.h"

namespace
{
// One log line per entry of the table: the tag, the key, a tab and the value.
void LogEntries(const char* inTag, const QVScriptVar& inTable)
{
    inTable.ForEachPairSorted([inTag](const QVScriptVar& inKey, const QVScriptVar& inValue) {
        QVLog::Write(inTag, inKey.ToString(), ":\t", inValue.ToString());
    });
}

// The table under the key when it is one; nil otherwise.
QVScriptVar TableOrNil(const QVScriptVar& inTable, const char* inKey, const char* inTag)
{
    const QVScriptVar value = inTable.GetTableValue(inKey);
    // A missing key and a value of another type both end as nil, which EnsureTable later turns
    // into an empty table.
    if (!value.IsTable())
        return QVScriptVar();
    LogEntries(inTag, value);
    return value;
}
} // namespace

void QVPlayerProfile::Reset()
{
    mName = QV_DEFAULT_NAME;
    mOptions = QVScriptVar();
    mKeyBindings = QVScriptVar();
    mGamepadBindings = QVScriptVar();
}

QVString QVPlayerProfile::GetPath(const QVString& inName)
{
    return QVContext::GetDirectoryName(QV_DIR_USERDATA) + "Profile-" + inName + ".lua";
}

QVScriptVar QVPlayerProfile::EnsureTable(QVScriptVar& ioTable, QVScript& ioScript)
{
    // The new table is stored in the member itself, so later getter calls return it too and what
    // callers write into it reaches the next save.
    if (!ioTable.IsTable())
        ioTable = ioScript.NewTable();
    return ioTable;
}

QVScriptVar QVPlayerProfile::ToTable(QVScript& ioScript)
{
    QVScriptVar table = ioScript.NewTable();
    table.SetTableValue("Name", mName);
    // Going through the getters saves a nil table as an empty one, and fills the member as a side
    // effect.
    table.SetTableValue("Options", GetOptions(ioScript));
    table.SetTableValue("KeyBindings", GetKeyBindings(ioScript));
    table.SetTableValue("GamepadBindings", GetGamepadBindings(ioScript));
    return table;
}

void QVPlayerProfile::FromTable(const QVScriptVar& inTable)
{
    // Without this reset, entries missing from the new table would keep the previous profile's
    // values.
    Reset();
    if (!inTable.IsTable())
        return;
    const QVScriptVar name = inTable.GetTableValue("Name");
    if (name.IsString())
    {
        const QVString text = name.AsString("");
        // A refused name costs only the name: the default from Reset stays and the three tables
        // are still read.
        if (QVIsPlainFileName(text))
            mName = text;
        else
            QV_REPORT_ERROR("Profile name refused, not a plain file name: " + text);
    }
    mOptions = TableOrNil(inTable, "Options", "Profile Option: ");
    mKeyBindings = TableOrNil(inTable, "KeyBindings", "Profile Key Bind: ");
    mGamepadBindings = TableOrNil(inTable, "GamepadBindings", "Profile Gamepad Bind: ");
}

void QVPlayerProfile::Save(QVScript& ioScript)
{
    // The name was checked when it was taken; the result of the script's writer is its own.
    ioScript.GetGlobals().CallSaveLuaDataFile(GetPath(mName).c_str(), ToTable(ioScript));
}

void QVPlayerProfile::Load(QVScript& ioScript, const QVString& inName)
{
    if (!QVIsPlainFileName(inName))
    {
        QV_REPORT_ERROR("Profile name refused, not a plain file name: " + inName);
        Reset();
        return;
    }
    // The profile takes its name from the table, not from inName. When the table has no usable
    // name, the profile is called "DefaultProfile" and a later Save writes to that path.
    FromTable(ioScript.GetGlobals().CallMemberFunction("QVLoadLuaDataFile", GetPath(inName), 0));
}
