/*
 * Holds a Lua value from C++ as a pair of main state and registry reference, and reads or writes
 * fields of the table behind it. Values enter through TakeTop, which turns the top of a Lua stack
 * into a reference, and return to a stack through Push. Field reads go through GetTableValue,
 * which yields another variable, and the As conversions then check its type and fall back to the
 * caller's default. Field writes meet in SetTableValue, which reports a target that is not a
 * table. Apart from what TakeTop consumes, the code leaves the Lua stack at the height it found,
 * by matching pops or a stack guard.
 */
#include "runtime/script/QVScriptVar.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVLuaAccess.h"
#include "runtime/script/QVLuaStackGuard.h"
#include "runtime/script/QVScriptConverters.h"

#include <luabind/luabind.hpp>

#include <cmath>
#include <exception>
#include <utility>

namespace
{
// The two report sites of the setters: every setter whose value is a script value reports from
// the first, all others from the second, so silencing one report silences its whole family.
constexpr const char* QV_SETTER_SOURCE = "QVScriptVar";
constexpr uint32_t QV_SCRIPT_VALUE_SETTER_LINE = 207;
constexpr uint32_t QV_SETTER_LINE = 218;

// Truncated toward zero into a signed 64-bit integer whose low 32 bits are kept (-1 gives
// 4294967295); NaN gives 0 and values beyond the 64-bit range saturate.
uint32_t TruncateToUInt32(double inValue)
{
    // NaN has to be caught first: both range tests below are false for it, and converting it to an
    // integer is undefined behaviour.
    if (std::isnan(inValue))
        return 0;
    // The limit lies a little under 2^63 (about 9.223e18), so the cast below stays in range. The
    // results here are the low halves of the saturated values: all ones for the largest signed
    // 64-bit integer, zero for the smallest.
    if (inValue >= 9.2e18)
        return 0xFFFFFFFFu;
    if (inValue <= -9.2e18)
        return 0;
    // For example -1.7 becomes -1 and then 4294967295, while 4294967298.5 becomes 4294967298 and
    // wraps to 2.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(inValue)));
}
} // namespace

QVScriptVar::QVScriptVar(const luabind::object& inObject)
{
    lua_State* state = inObject.interpreter();
    if (!state)
        return;
    inObject.push(state);
    TakeTop(state);
}

QVScriptVar::QVScriptVar(lua_State* inState, int inIndex)
{
    if (!inState)
        return;
    // TakeTop pops what it references, so a duplicate is pushed for it and the caller's own stack
    // entry stays in place.
    lua_pushvalue(inState, inIndex);
    TakeTop(inState);
}

QVScriptVar QVScriptVar::GetGlobals(lua_State* inState)
{
    // The globals index is a pseudo-index, which lua_pushvalue accepts like a real stack position,
    // so the ordinary constructor can be used.
    return inState ? QVScriptVar(inState, LUA_GLOBALSINDEX) : QVScriptVar();
}

QVScriptVar::QVScriptVar(const QVScriptVar& inOther) : QVTable(inOther)
{
    if (!inOther.mpState)
        return;
    // The copy gets its own registry slot. Sharing the number would make both destructors free the
    // same slot, and Lua could by then have given it to another value.
    inOther.Push(inOther.mpState);
    TakeTop(inOther.mpState);
}

QVScriptVar::QVScriptVar(QVScriptVar&& ioOther) noexcept
    : QVTable(ioOther), mpState(ioOther.mpState), mReference(ioOther.mReference)
{
    // The slot now belongs to this variable. Emptying the source keeps its destructor from freeing
    // it.
    ioOther.mpState = nullptr;
    ioOther.mReference = QV_NO_REFERENCE;
}

QVScriptVar& QVScriptVar::operator=(const QVScriptVar& inOther)
{
    if (this == &inOther)
        return *this;
    // Reference the new value before letting go of the old one.
    QVScriptVar copy(inOther);
    // After the swap the local copy holds the old reference and frees it on leaving the function.
    // The QVTable base part takes no part in the exchange.
    std::swap(mpState, copy.mpState);
    std::swap(mReference, copy.mReference);
    return *this;
}

QVScriptVar& QVScriptVar::operator=(QVScriptVar&& ioOther) noexcept
{
    // Without this test a self-move would release the value and then take over its own emptied
    // fields.
    if (this == &ioOther)
        return *this;
    Release();
    mpState = ioOther.mpState;
    mReference = ioOther.mReference;
    ioOther.mpState = nullptr;
    ioOther.mReference = QV_NO_REFERENCE;
    return *this;
}

QVScriptVar::~QVScriptVar()
{
    Release();
}

void QVScriptVar::Release()
{
    // Negative references (nil, none) own no registry slot.
    if (mpState && mReference >= 0)
        luaL_unref(mpState, LUA_REGISTRYINDEX, mReference);
    // Clearing both fields makes a repeated Release harmless, which matters because assignment and
    // TakeTop call it on variables that live on.
    mpState = nullptr;
    mReference = QV_NO_REFERENCE;
}

void QVScriptVar::TakeTop(lua_State* inState)
{
    // The old reference can go first because the new value sits on the stack, which keeps it alive
    // even when this variable held the only other reference to it.
    Release();
    // All coroutines of a state share one registry, so a slot taken through inState can be read
    // and freed through the main state. It also lets two variables be compared by mpState alone.
    mpState = QVLuaGetMainState(inState);
    // luaL_ref pops the value. For nil it takes no slot and returns -1, the value of
    // QV_NIL_REFERENCE.
    mReference = luaL_ref(inState, LUA_REGISTRYINDEX);
}

// Leaves exactly one value on the stack, whatever the variable holds. A reference is just a number
// within its own registry, so on an unrelated state it would fetch some other value.
void QVScriptVar::Push(lua_State* inState) const
{
    // Every walk and field read starts here; callbacks may nest walks to any depth, so make room
    // for this push and the few that follow it.
    lua_checkstack(inState, LUA_MINSTACK);
    // A nil variable has a state and takes the other branch: reading the registry at -1 finds
    // nothing and so pushes nil.
    if (!mpState)
        lua_pushnil(inState);
    else
        lua_rawgeti(inState, LUA_REGISTRYINDEX, mReference);
}

int32_t QVScriptVar::GetType() const
{
    if (!mpState)
        return QV_TYPE_EMPTY;
    // The two negative references are answered without touching the Lua stack; only a real slot
    // needs to be loaded to learn its type.
    if (mReference == QV_NIL_REFERENCE)
        return QV_TYPE_NIL;
    if (mReference == QV_NO_REFERENCE)
        return QV_TYPE_NONE;
    lua_rawgeti(mpState, LUA_REGISTRYINDEX, mReference);
    const int type = lua_type(mpState, -1);
    lua_pop(mpState, 1);
    return type;
}

const char* QVScriptVar::GetTypeName() const
{
    switch (GetType())
    {
    case QV_TYPE_EMPTY: return "Invalid";
    case QV_TYPE_NONE: return "None";
    // A boolean has no name of its own: scripts and logs have always called it "Nil".
    case QV_TYPE_NIL:
    case QV_TYPE_BOOLEAN: return "Nil";
    case QV_TYPE_LIGHT_USERDATA: return "LightUserData";
    case QV_TYPE_NUMBER: return "Number";
    case QV_TYPE_STRING: return "String";
    case QV_TYPE_TABLE: return "Table";
    case QV_TYPE_FUNCTION: return "Function";
    case QV_TYPE_USERDATA: return "UserData";
    case QV_TYPE_THREAD: return "Thread";
    default: return "None";
    }
}

luabind::object QVScriptVar::CopyLuaObject() const
{
    if (!mpState)
        return luabind::object();
    // The returned object is built before the guard is destroyed, so the value is still on the
    // stack when luabind takes its own reference.
    QVLuaStackGuard guard(mpState);
    Push(mpState);
    return luabind::object(luabind::from_stack(mpState, -1));
}

bool QVScriptVar::AsBool(bool inDefault) const
{
    // The strict type test matters, since lua_toboolean calls everything except nil and false
    // true: a number 0 would read as true instead of giving the default.
    if (!IsBool())
        return inDefault;
    Push(mpState);
    const bool value = lua_toboolean(mpState, -1) != 0;
    lua_pop(mpState, 1);
    return value;
}

double QVScriptVar::AsDouble(double inDefault) const
{
    // lua_tonumber would also convert a string such as "12". The type test keeps strings out, so
    // they give the default.
    if (!IsNumber())
        return inDefault;
    Push(mpState);
    const double value = lua_tonumber(mpState, -1);
    lua_pop(mpState, 1);
    return value;
}

int32_t QVScriptVar::AsInt(int32_t inDefault) const
{
    return IsNumber() ? QVLuaNumberToInt(AsDouble(0.0)) : inDefault;
}

QVString QVScriptVar::AsString(const char* inDefault) const
{
    // Numbers give the default here too, although lua_tolstring would be willing to turn them into
    // text.
    if (!IsString())
        return QVString(inDefault);
    Push(mpState);
    // Lua strings may contain zero bytes, so the length is passed along instead of being found
    // from the terminator.
    size_t length = 0;
    const char* text = lua_tolstring(mpState, -1, &length);
    QVString value(text, length);
    lua_pop(mpState, 1);
    return value;
}

QVEnum QVScriptVar::AsEnum(const char* inDefaultName) const
{
    return IsString() ? QVEnum(AsString("")) : QVEnum(inDefaultName);
}

QVEnum QVScriptVar::AsEnum(QVEnum inDefault) const
{
    return IsString() ? QVEnum(AsString("")) : inDefault;
}

QVVector QVScriptVar::AsVector(const QVVector& inDefault, bool inAllowTable) const
{
    if (IsUserData())
    {
        try
        {
            return luabind::object_cast<QVVector>(CopyLuaObject());
        }
        catch (const std::exception&)
        {
            // Engine code is not unwound by a script's mistake: a userdata of another class is
            // reported and the default stands in for it.
            QVScriptError(QVString("QVScriptVar::AsVector: the userdata is not a QVVector"));
            return inDefault;
        }
    }
    // Missing or non-numeric second and third entries count as 0, so {4, 5} gives (4, 5, 0).
    if (inAllowTable && IsVector(true))
        return QVVector(GetFloat(1, 0.0f), GetFloat(2, 0.0f), GetFloat(3, 0.0f));
    return inDefault;
}

// The class of a userdata is not examined, so a true answer does not promise that AsVector can
// convert it.
bool QVScriptVar::IsVector(bool inAllowTable) const
{
    const int32_t type = GetType();
    if (type == QV_TYPE_USERDATA)
        return true;
    return inAllowTable && type == QV_TYPE_TABLE && GetTableValue(1).IsNumber();
}

// Needs a variable with a state, and leaves its results on the stack; callers test IsTable first
// and hold a stack guard around the call.
bool QVScriptVar::PushField(const QVScriptArg& inKey) const
{
    Push(mpState);
    inKey.Push(mpState);
    return QVLuaGetField(mpState);
}

QVScriptVar QVScriptVar::GetTableValue(const char* inKey) const
{
    if (!IsTable())
        return QVScriptVar();
    QVLuaStackGuard guard(mpState);
    if (!PushField(inKey))
        return QVScriptVar();
    // A missing key arrives here as nil and gives a nil variable that has a state, unlike the
    // empty variable returned above. The typed getters treat both as absent.
    return QVScriptVar(mpState, -1);
}

QVScriptVar QVScriptVar::GetTableValue(int32_t inIndex) const
{
    if (!IsTable())
        return QVScriptVar();
    QVLuaStackGuard guard(mpState);
    if (!PushField(inIndex))
        return QVScriptVar();
    return QVScriptVar(mpState, -1);
}

QVScriptVar QVScriptVar::GetTableValue(const QVScriptVar& inKey) const
{
    if (!IsTable())
        return QVScriptVar();
    QVLuaStackGuard guard(mpState);
    if (!PushField(inKey))
        return QVScriptVar();
    return QVScriptVar(mpState, -1);
}

QVScriptVar QVScriptVar::GetFunction(const char* inKey, const QVScriptVar& inDefault) const
{
    QVScriptVar field = GetTableValue(inKey);
    // Only a real function passes; a table made callable by its metatable gives the default.
    return field.IsFunction() ? field : inDefault;
}

// --- typed getters ---

bool QVScriptVar::GetBool(const char* inKey, bool inDefault) const
{
    return GetTableValue(inKey).AsBool(inDefault);
}

int32_t QVScriptVar::GetInt(const char* inKey, int32_t inDefault) const
{
    return GetTableValue(inKey).AsInt(inDefault);
}

uint32_t QVScriptVar::GetUInt(const char* inKey, uint32_t inDefault) const
{
    const QVScriptVar field = GetTableValue(inKey);
    // Differs from GetInt, which rounds: a field of 2.7 gives 2 here and 3 there.
    return field.IsNumber() ? TruncateToUInt32(field.AsDouble(0.0)) : inDefault;
}

double QVScriptVar::GetDouble(const char* inKey, double inDefault) const
{
    return GetTableValue(inKey).AsDouble(inDefault);
}

float QVScriptVar::GetFloat(const char* inKey, float inDefault) const
{
    const QVScriptVar field = GetTableValue(inKey);
    return field.IsNumber() ? static_cast<float>(field.AsDouble(0.0)) : inDefault;
}

QVEnum QVScriptVar::GetEnum(const char* inKey, QVEnum inDefault) const
{
    return GetTableValue(inKey).AsEnum(inDefault);
}

QVEnum QVScriptVar::GetEnum(const char* inKey, const char* inDefaultName) const
{
    return GetTableValue(inKey).AsEnum(inDefaultName);
}

QVVector QVScriptVar::GetVector(const char* inKey, const QVVector& inDefault, bool inAllowTable) const
{
    return GetTableValue(inKey).AsVector(inDefault, inAllowTable);
}

QVPreciseVector QVScriptVar::GetPreciseVector(const char* inKey, const QVPreciseVector& inDefault,
                                              bool /*inAllowTable*/) const
{
    // Scripts hold precise positions in float vector objects; the value is widened back.
    const QVScriptVar field = GetTableValue(inKey);
    // Everything but a userdata returns the default at full precision, before it is narrowed to
    // QVVector for the call below. Tables of numbers are not accepted, whatever the caller asks
    // for.
    if (!field.IsUserData())
        return inDefault;
    return QVPreciseVector(field.AsVector(QVVector(inDefault), false));
}

QVID QVScriptVar::GetID(const char* inKey, QVID inDefault) const
{
    const QVScriptVar field = GetTableValue(inKey);
    return field.IsNumber() ? QVID(TruncateToUInt32(field.AsDouble(0.0))) : inDefault;
}

QVSmartReference<QVTable> QVScriptVar::GetTable(const char* inKey) const
{
    QVScriptVar field = GetTableValue(inKey);
    if (!field.IsTable())
        return QVSmartReference<QVTable>();
    // Moving the field hands its registry slot to the heap variable. It refers to the same Lua
    // table, so writes through the result show up in the parent's field.
    return QVSmartReference<QVTable>(new QVScriptVar(std::move(field)));
}

QVScriptVar QVScriptVar::Get(const QVScriptVar&, const QVScriptVar&) const
{
    // Both arguments are ignored, the default included; Push turns this empty variable into nil
    // for a script.
    return QVScriptVar();
}

QVScriptVar QVScriptVar::GetVector(const QVScriptVar&, const QVScriptVar&) const
{
    return QVScriptVar();
}

float QVScriptVar::GetFloat(int32_t inIndex, float inDefault) const
{
    const QVScriptVar field = GetTableValue(inIndex);
    return field.IsNumber() ? static_cast<float>(field.AsDouble(0.0)) : inDefault;
}

int32_t QVScriptVar::GetInt(int32_t inIndex, int32_t inDefault) const
{
    return GetTableValue(inIndex).AsInt(inDefault);
}

QVEnum QVScriptVar::GetEnum(int32_t inIndex, QVEnum inDefault) const
{
    return GetTableValue(inIndex).AsEnum(inDefault);
}

QVString QVScriptVar::GetString(const char* inKey, const QVString& inDefault) const
{
    const QVScriptVar field = GetTableValue(inKey);
    return field.IsString() ? field.AsString("") : inDefault;
}

QVString QVScriptVar::GetString(const char* inKey, const char* inDefault) const
{
    return GetTableValue(inKey).AsString(inDefault);
}

// --- setters ---

void QVScriptVar::SetTableValue(const QVScriptArg& inKey, const QVScriptArg& inValue)
{
    const int32_t type = GetType();
    if (type != QV_TYPE_TABLE)
    {
        QVReportError(QV_SETTER_SOURCE, inValue.IsScriptValue() ? QV_SCRIPT_VALUE_SETTER_LINE : QV_SETTER_LINE,
                      "Trying to set table subscript, but value is: " + QVString(GetTypeName()));
        // Only a bound engine object whose metatable takes new fields still gets the value.
        if (type != QV_TYPE_USERDATA)
            return;
        // Reached only for a userdata, so a state is certain. lua_getmetatable pushes nothing when
        // there is no metatable, hence one or two entries to pop.
        Push(mpState);
        const bool hasMetatable = lua_getmetatable(mpState, -1) != 0;
        lua_pop(mpState, hasMetatable ? 2 : 1);
        if (!hasMetatable)
            return;
    }
    // Declared outside the try block so that a push that throws halfway, say after the table and
    // key, still has its leftovers removed.
    QVLuaStackGuard guard(mpState);
    try
    {
        Push(mpState);
        inKey.Push(mpState);
        inValue.Push(mpState);
        QVLuaSetField(mpState);
    }
    catch (const std::exception& exception)
    {
        // A key or value of a class that this state does not know.
        QVScriptError(QVString(exception.what()));
    }
}

void QVScriptVar::SetBool(const char* inKey, bool inValue)
{
    SetTableValue(inKey, inValue);
}

void QVScriptVar::SetInt(const char* inKey, int32_t inValue)
{
    SetTableValue(inKey, inValue);
}

void QVScriptVar::SetUInt(const char* inKey, uint32_t inValue)
{
    SetTableValue(inKey, inValue);
}

void QVScriptVar::SetFloat(const char* inKey, float inValue)
{
    SetTableValue(inKey, inValue);
}

void QVScriptVar::SetEnum(const char* inKey, QVEnum inValue)
{
    // Stored as text, which is the form AsEnum expects when the field is read back.
    SetTableValue(inKey, inValue.GetString());
}

void QVScriptVar::SetString(const char* inKey, const QVString& inValue)
{
    SetTableValue(inKey, inValue);
}

void QVScriptVar::SetVector(const char* inKey, const QVVector& inValue)
{
    SetTableValue(inKey, inValue);
}

void QVScriptVar::SetPreciseVector(const char*, const QVPreciseVector&)
{
}

void QVScriptVar::SetID(QVID inKey, QVID inValue)
{
    // Scripts see identifiers as numbers, so the entry is found again by the same number.
    SetTableValue(inKey.GetValue(), inValue.GetValue());
}

void QVScriptVar::SetID(const char* inKey, QVID inValue)
{
    SetTableValue(inKey, inValue.GetValue());
}

QVSmartReference<QVTable> QVScriptVar::SetTable(const char* inKey, QVTable* inTable)
{
    QVScriptVar table;
    // The type code is what makes the downcast valid, so it must be checked first. The assignment
    // takes a second reference to the caller's table and leaves the caller's variable alone.
    if (inTable && inTable->GetTableType() == QV_TABLE_SCRIPT)
        table = *static_cast<QVScriptVar*>(inTable);
    // A native table, or a script table of another Lua state, cannot be stored as it is.
    if (!table.IsTable() || table.mpState != mpState)
    {
        // Also reached when inTable is a script variable holding something other than a table,
        // such as a number. The replacement starts empty: no entries are carried over from a
        // native or foreign table.
        table = QVScriptVar();
        if (mpState)
        {
            lua_newtable(mpState);
            table.TakeTop(mpState);
        }
    }
    SetTableValue(inKey, table);
    // Empty only when this variable has no Lua state, since otherwise a table was either accepted
    // or created above.
    if (table.IsEmpty())
        return QVSmartReference<QVTable>();
    return QVSmartReference<QVTable>(new QVScriptVar(std::move(table)));
}

void QVScriptVar::Set(const QVScriptVar&, const QVScriptVar&)
{
}

void QVScriptVar::SetScriptVector(const QVScriptVar&, const QVScriptVar&)
{
}

void QVScriptVar::SetValue(const QVScriptArg& inValue, QVScript& ioScript)
{
    lua_State* state = ioScript.GetState();
    if (!state)
    {
        Release();
        return;
    }
    QVLuaStackGuard guard(state);
    try
    {
        // The new value is pushed before TakeTop releases the old one, so a push that throws
        // leaves the variable with its previous value.
        inValue.Push(state);
        TakeTop(state);
    }
    catch (const std::exception& exception)
    {
        QVScriptError(QVString(exception.what()));
    }
}

// Only this variable's reference changes; other variables that refer to the previous table keep it
// with its contents.
void QVScriptVar::CreateTable(QVScript& ioScript)
{
    *this = ioScript.NewTable();
}
