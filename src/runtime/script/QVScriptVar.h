#pragma once

#include "runtime/containers/QVTable.h"
#include "runtime/script/QVScriptArg.h"

#include <cstdint>
#include <functional>

class QVScript;

// A Lua value of one context's Lua state, kept alive outside the Lua stack by a reference in
// that state's registry. Options, entity and scene tables, savegame data and the arguments and
// results of script calls all travel as script values.
//
// A variable is empty (no state at all, "Invalid") or holds a value: nil needs no registry slot,
// anything else owns one reference. Copies take a new reference to the same value (tables,
// functions and userdata are shared, not cloned). A variable never moves to another Lua state.
//
// Threads: every variable is created, used and destroyed on the thread of its context, and must
// not outlive its Lua state. Values that cross contexts travel as QVScriptFreeVar.
//
// Reads are forgiving: the typed getters take a default and return it for an empty variable, a
// value that is not a table, a missing key or a value of another type; they never report. The
// setters assume a table and report when the variable holds anything else.
class QVScriptVar : public QVTable
{
public:
    // Lua type codes as GetType answers them; QV_TYPE_EMPTY for an empty variable.
    static constexpr int32_t QV_TYPE_EMPTY = -2;
    static constexpr int32_t QV_TYPE_NONE = -1;
    static constexpr int32_t QV_TYPE_NIL = 0;
    static constexpr int32_t QV_TYPE_BOOLEAN = 1;
    static constexpr int32_t QV_TYPE_LIGHT_USERDATA = 2;
    static constexpr int32_t QV_TYPE_NUMBER = 3;
    static constexpr int32_t QV_TYPE_STRING = 4;
    static constexpr int32_t QV_TYPE_TABLE = 5;
    static constexpr int32_t QV_TYPE_FUNCTION = 6;
    static constexpr int32_t QV_TYPE_USERDATA = 7;
    static constexpr int32_t QV_TYPE_THREAD = 8;

    // Registry reference values with no slot of their own.
    static constexpr int32_t QV_NO_REFERENCE = -2;
    static constexpr int32_t QV_NIL_REFERENCE = -1;

    // Called once per pair by the iterations, with the key and the value as script values.
    using PairCallback = std::function<void(const QVScriptVar& inKey, const QVScriptVar& inValue)>;
    // The conversions between rule atoms and script values belong to the rule language (its
    // tables come from its own pool, its atoms are its own); it installs them here, and the atom
    // operations of the table interface (GetAtom, SetAtom, ForEach, ForEachSorted) go through
    // them. Until they are installed those operations report and answer the no-value atom.
    struct AtomConversions
    {
        // An atom of a script value.
        QVSLAtom (*mpMakeAtom)(const QVScriptVar& inValue) = nullptr;
        // A script value of an atom, made in the Lua state of inStateSource.
        QVScriptVar (*mpMakeScriptVar)(const QVSLAtom& inAtom, const QVScriptVar& inStateSource) = nullptr;
    };
    static void SetAtomConversions(const AtomConversions& inConversions);
    static AtomConversions GetAtomConversions();

    // An empty variable.
    QVScriptVar() = default;
    // The value of a luabind object; an object without a state gives an empty variable.
    explicit QVScriptVar(const luabind::object& inObject);
    // The value at inIndex of inState's stack (the stack is not changed). A value taken from a
    // coroutine's stack is held through its main state, which outlives the coroutine.
    QVScriptVar(lua_State* inState, int inIndex);
    // The globals table of inState; empty without a state.
    static QVScriptVar GetGlobals(lua_State* inState);
    QVScriptVar(const QVScriptVar& inOther);
    QVScriptVar(QVScriptVar&& ioOther) noexcept;
    QVScriptVar& operator=(const QVScriptVar& inOther);
    QVScriptVar& operator=(QVScriptVar&& ioOther) noexcept;
    ~QVScriptVar() override;

    // --- the table interface ---
    int32_t GetTableType() const override { return QV_TABLE_SCRIPT; }
    QVSLTable* AsSLTable() override { return nullptr; }
    // True for a userdata; with inAllowTable also for a table whose [1] is a number.
    bool IsVector(bool inAllowTable) const override;
    QVSLAtom GetAtom(const QVSLAtom& inKey) const override;

    bool GetBool(const char* inKey, bool inDefault) const override;
    // Numbers are rounded to the nearest integer, halves to even (2.5 gives 2, 3.5 gives 4).
    int32_t GetInt(const char* inKey, int32_t inDefault) const override;
    // Numbers are truncated toward zero to 64 bits and the low 32 bits kept (-1 gives 4294967295).
    uint32_t GetUInt(const char* inKey, uint32_t inDefault) const override;
    double GetDouble(const char* inKey, double inDefault) const override;
    float GetFloat(const char* inKey, float inDefault) const override;
    QVEnum GetEnum(const char* inKey, QVEnum inDefault) const override;
    // The default text is interned only when it is the result.
    QVEnum GetEnum(const char* inKey, const char* inDefaultName) const override;
    QVVector GetVector(const char* inKey, const QVVector& inDefault, bool inAllowTable) const override;
    QVPreciseVector GetPreciseVector(const char* inKey, const QVPreciseVector& inDefault,
                                     bool inAllowTable = false) const override;
    // A number truncated as for GetUInt; the identifier counter is raised past it.
    QVID GetID(const char* inKey, QVID inDefault) const override;
    // A new heap variable holding the field when it is a table, else a null reference.
    QVSmartReference<QVTable> GetTable(const char* inKey) const override;
    // Script "Get" and "GetVector" serve native tables handed to scripts: here they give nil.
    QVScriptVar Get(const QVScriptVar& inKey, const QVScriptVar& inDefault) const override;
    QVScriptVar GetVector(const QVScriptVar& inKey, const QVScriptVar& inDefault) const override;

    void SetAtom(const QVSLAtom& inKey, const QVSLAtom& inValue) override;
    void SetBool(const char* inKey, bool inValue) override;
    void SetInt(const char* inKey, int32_t inValue) override;
    void SetUInt(const char* inKey, uint32_t inValue) override;
    void SetFloat(const char* inKey, float inValue) override;
    // Stores the name's text as a string.
    void SetEnum(const char* inKey, QVEnum inValue) override;
    void SetString(const char* inKey, const QVString& inValue) override;
    // Stores a new bound vector object holding a copy.
    void SetVector(const char* inKey, const QVVector& inValue) override;
    // Script tables keep no precise vectors: nothing is stored.
    void SetPreciseVector(const char* inKey, const QVPreciseVector& inValue) override;
    // Identifiers are stored as numbers, keys and values alike, as scripts see them.
    void SetID(QVID inKey, QVID inValue) override;
    void SetID(const char* inKey, QVID inValue) override;
    // Stores the given script table itself (not a copy); a null table or a native table is
    // replaced by a new empty Lua table. Returns the table stored.
    QVSmartReference<QVTable> SetTable(const char* inKey, QVTable* inTable) override;
    // Script "Set" and "SetVector" serve native tables: here they change nothing.
    void Set(const QVScriptVar& inKey, const QVScriptVar& inValue) override;
    void SetScriptVector(const QVScriptVar& inKey, const QVScriptVar& inValue) override;
    int32_t Remove(const QVSLAtom& inKey) override;

    // Every pair in Lua's traversal order, as atoms.
    void ForEach(const Callback& inCallback) const override;
    // Every pair in a fixed order, as atoms (see ForEachPairSorted).
    void ForEachSorted(const Callback& inCallback) const override;

    // --- integer keys and strings ---
    virtual float GetFloat(int32_t inIndex, float inDefault) const;
    virtual int32_t GetInt(int32_t inIndex, int32_t inDefault) const;
    virtual QVEnum GetEnum(int32_t inIndex, QVEnum inDefault) const;
    virtual QVString GetString(const char* inKey, const QVString& inDefault) const;
    virtual QVString GetString(const char* inKey, const char* inDefault) const;

    // --- the value itself ---
    bool IsEmpty() const { return mpState == nullptr; }
    lua_State* GetState() const { return mpState; }
    int32_t GetReference() const { return mReference; }
    // The Lua type code, QV_TYPE_EMPTY for an empty variable.
    int32_t GetType() const;
    bool IsNil() const { return GetType() == QV_TYPE_NIL; }
    bool IsBool() const { return GetType() == QV_TYPE_BOOLEAN; }
    bool IsNumber() const { return GetType() == QV_TYPE_NUMBER; }
    bool IsString() const { return GetType() == QV_TYPE_STRING; }
    bool IsTable() const { return GetType() == QV_TYPE_TABLE; }
    bool IsFunction() const { return GetType() == QV_TYPE_FUNCTION; }
    bool IsUserData() const { return GetType() == QV_TYPE_USERDATA; }
    // "Invalid" for an empty variable, else "None", "Nil", "LightUserData", "Number", "String",
    // "Table", "Function", "UserData" or "Thread". A boolean is named "Nil" as well.
    const char* GetTypeName() const;
    // Pushes the value (nil for an empty variable) on inState's stack; inState must belong to
    // the variable's Lua state.
    void Push(lua_State* inState) const;
    // A new luabind object referring to the same value; an empty object for an empty variable.
    luabind::object CopyLuaObject() const;

    bool AsBool(bool inDefault) const;
    double AsDouble(double inDefault) const;
    // Rounded to the nearest integer, halves to even.
    int32_t AsInt(int32_t inDefault) const;
    // The string, else the default (a null default gives the empty text).
    QVString AsString(const char* inDefault) const;
    // The string as an interned name, else the name of the default text.
    QVEnum AsEnum(const char* inDefaultName) const;
    QVEnum AsEnum(QVEnum inDefault) const;
    // A userdata converted by the binding (a userdata of another class throws luabind's
    // cast_failed to the caller); with inAllowTable a table with a number at [1] gives
    // ([1], [2], [3]); else the default.
    QVVector AsVector(const QVVector& inDefault, bool inAllowTable) const;
    // "true"/"false", a number as "%f", a string itself, a table as the text of each key (not
    // value) followed by "\n", anything else "-".
    QVString ToString() const;

    // The field under the key read with Lua's ordinary indexing (metatables apply) when this is
    // a table; an empty variable otherwise. An error raised by an __index metamethod is
    // reported as a script error and gives an empty variable.
    QVScriptVar GetTableValue(const char* inKey) const;
    QVScriptVar GetTableValue(int32_t inIndex) const;
    // The same with any script value as the key.
    QVScriptVar GetTableValue(const QVScriptVar& inKey) const;
    // The field when this is a table and the field is a function, else the default.
    QVScriptVar GetFunction(const char* inKey, const QVScriptVar& inDefault) const;

    // this[key] = value with Lua's ordinary assignment (metatables apply). Keys are texts,
    // integers, numbers or script values; values anything a QVScriptArg takes. When this is
    // empty or not a table the setter reports "Trying to set table subscript, but value is: "
    // with the type name; a bound object whose metatable takes new fields still gets the value.
    // A nil key stores nothing.
    void SetTableValue(const QVScriptArg& inKey, const QVScriptArg& inValue);

    // Replaces the value by a new Lua value (boolean, number, string or bound vector) made in
    // inScript's state; without a state the variable becomes empty.
    void SetValue(const QVScriptArg& inValue, QVScript& ioScript);
    // Replaces the value by a new empty table of inScript's state.
    void CreateTable(QVScript& ioScript);

    // Calls the value as a function without arguments and returns its first result; failures
    // are reported as script errors and give an empty variable.
    QVScriptVar CallFunction() const;
    // this[name](arguments...) when this is a table and the member is a function; an empty
    // variable, without a report, when either is missing.
    template <typename... Args>
    QVScriptVar CallMemberFunction(const char* inName, const Args&... inArgs) const;
    // this[name](this, arguments...): the table itself goes first.
    template <typename... Args>
    QVScriptVar CallMethod(const char* inName, const Args&... inArgs) const;
    // this["QVSaveLuaDataFile"](file name, table); callers use the globals table.
    QVScriptVar CallSaveLuaDataFile(const char* inFileName, const QVScriptVar& inTable) const;
    // this["OnDownloadComplete"](URL, destination, success); callers use the globals table.
    QVScriptVar CallOnDownloadComplete(const char* inURL, const char* inDestination, bool inSucceeded) const;

    // --- iteration over a table (nothing happens for any other value) ---
    // Every pair in Lua's traversal order; each value is read with ordinary indexing. The keys
    // are collected first, so the callback may change the table.
    void ForEachPair(const PairCallback& inCallback) const;
    // Every pair in an order that does not depend on Lua's hashing: first the keys whose value
    // is not a table, then those whose value is; each group sorted with strings before numbers,
    // numbers ascending and strings by the order in which their texts were first interned
    // (texts seen for the first time are interned).
    void ForEachPairSorted(const PairCallback& inCallback) const;

private:
    // this[name](this when inPassSelf, arguments...) when this is a table and the member a
    // function; the member is looked up and called on the Lua stack, without a variable of its own.
    QVScriptVar CallMember(const char* inName, bool inPassSelf, const QVScriptArg* inArguments, int32_t inCount) const;
    // Takes a new reference to the value on top of inState's stack and pops it.
    void TakeTop(lua_State* inState);
    void Release();
    // Pushes this[key] (nil when not reachable) and answers false after a reported error.
    bool PushField(const QVScriptArg& inKey) const;

    lua_State* mpState = nullptr;
    int32_t mReference = QV_NO_REFERENCE;
};

#include "runtime/script/QVScript.h"

template <typename... Args>
QVScriptVar QVScriptVar::CallMemberFunction(const char* inName, const Args&... inArgs) const
{
    if constexpr (sizeof...(Args) == 0)
    {
        return CallMember(inName, false, nullptr, 0);
    }
    else
    {
        const QVScriptArg arguments[] = {QVScriptArg(inArgs)...};
        return CallMember(inName, false, arguments, sizeof...(Args));
    }
}

template <typename... Args>
QVScriptVar QVScriptVar::CallMethod(const char* inName, const Args&... inArgs) const
{
    if constexpr (sizeof...(Args) == 0)
    {
        return CallMember(inName, true, nullptr, 0);
    }
    else
    {
        const QVScriptArg arguments[] = {QVScriptArg(inArgs)...};
        return CallMember(inName, true, arguments, sizeof...(Args));
    }
}
