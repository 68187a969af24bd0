#pragma once

#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

class QVScript;

// The player's profile: a name and three script tables (options, keyboard and mouse bindings,
// gamepad bindings), stored as "UserData\Profile-" + name + ".lua" through the scripts'
// "QVLoadLuaDataFile" and "QVSaveLuaDataFile". Owned by the gameplay side's profile service,
// never shared. Gameplay (main) thread.
//
// A name becomes part of a file name only when it is a plain file name (QVIsPlainFileName): a
// name from a profile file or the persistent info that is not is reported and the profile keeps
// the default name.
class QVPlayerProfile
{
public:
    static constexpr const char* QV_DEFAULT_NAME = "DefaultProfile";

    QVPlayerProfile() { Reset(); }
    virtual ~QVPlayerProfile() = default;
    QVPlayerProfile(const QVPlayerProfile&) = delete;
    QVPlayerProfile& operator=(const QVPlayerProfile&) = delete;

    // Name "DefaultProfile", the three tables nil.
    void Reset();
    QVString GetName() const { return mName; }

    // Each table of the profile; a stored value that is not a table is first replaced by a new
    // empty table of ioScript's state, so the caller can always write into it.
    QVScriptVar GetOptions(QVScript& ioScript) { return EnsureTable(mOptions, ioScript); }
    QVScriptVar GetKeyBindings(QVScript& ioScript) { return EnsureTable(mKeyBindings, ioScript); }
    QVScriptVar GetGamepadBindings(QVScript& ioScript) { return EnsureTable(mGamepadBindings, ioScript); }
    // Replaces one table by a new empty one.
    void ClearOptions(QVScript& ioScript) { mOptions = ioScript.NewTable(); }
    void ClearKeyBindings(QVScript& ioScript) { mKeyBindings = ioScript.NewTable(); }
    void ClearGamepadBindings(QVScript& ioScript) { mGamepadBindings = ioScript.NewTable(); }

    // A new table with "Name", "Options", "KeyBindings" and "GamepadBindings".
    QVScriptVar ToTable(QVScript& ioScript);
    // Reset, then the name and the tables of the table (see the class comment for the name).
    // Every entry of the three tables is logged.
    void FromTable(const QVScriptVar& inTable);
    // "QVSaveLuaDataFile"(the profile's path, ToTable()).
    void Save(QVScript& ioScript);
    // "QVLoadLuaDataFile"(the path of the name, 0), then FromTable. A name that is not a plain
    // file name is reported and nothing is read: the profile stays reset.
    void Load(QVScript& ioScript, const QVString& inName);

    // "UserData\Profile-" + name + ".lua".
    static QVString GetPath(const QVString& inName);

private:
    static QVScriptVar EnsureTable(QVScriptVar& ioTable, QVScript& ioScript);

    QVString mName;
    QVScriptVar mOptions;
    QVScriptVar mKeyBindings;
    QVScriptVar mGamepadBindings;
};
