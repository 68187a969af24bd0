#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/text/QVString.h"

#include <cstdint>
#include <functional>

class QVSLAtom;
class QVSLTable;
class QVScriptVar;

// The key/value table interface shared by script values (QVScriptVar, a Lua table of one
// context) and the native rule table (QVSLTable, a map of atoms). Code that reads settings or
// generation data takes a QVTable and works on either kind.
//
// Getters take a default, which they return when the key is absent (and, for script tables,
// when the value has another type). Keys given as text are names: the native table interns
// them. The slot order below is fixed; implementations override every operation.
class QVTable : public QVRefObject
{
public:
    // Table kinds answered by GetTableType.
    static constexpr int32_t QV_TABLE_NATIVE = 1;
    static constexpr int32_t QV_TABLE_SCRIPT = 2;

    // Called once per pair with the key and the value as atoms.
    using Callback = std::function<void(const QVSLAtom& inKey, const QVSLAtom& inValue)>;

    ~QVTable() override = default;

    // 1 for a QVSLTable, 2 for a QVScriptVar.
    virtual int32_t GetTableType() const = 0;
    // This object as a native table, or null.
    virtual QVSLTable* AsSLTable() = 0;
    // Whether the object itself holds a vector (a vector object, or a table whose [1] is a number).
    virtual bool IsVector(bool inAllowTable) const = 0;
    // The value under an atom key; the nil atom when absent.
    virtual QVSLAtom GetAtom(const QVSLAtom& inKey) const = 0;

    virtual bool GetBool(const char* inKey, bool inDefault) const = 0;
    virtual int32_t GetInt(const char* inKey, int32_t inDefault) const = 0;
    virtual uint32_t GetUInt(const char* inKey, uint32_t inDefault) const = 0;
    virtual double GetDouble(const char* inKey, double inDefault) const = 0;
    virtual float GetFloat(const char* inKey, float inDefault) const = 0;
    virtual QVEnum GetEnum(const char* inKey, QVEnum inDefault) const = 0;
    virtual QVEnum GetEnum(const char* inKey, const char* inDefaultName) const = 0;
    virtual QVVector GetVector(const char* inKey, const QVVector& inDefault, bool inAllowTable) const = 0;
    virtual QVPreciseVector GetPreciseVector(const char* inKey, const QVPreciseVector& inDefault,
                                             bool inAllowTable = false) const = 0;
    virtual QVID GetID(const char* inKey, QVID inDefault) const = 0;
    // The sub-table under the key, or a null reference when absent or not a table.
    virtual QVSmartReference<QVTable> GetTable(const char* inKey) const = 0;
    // Script "Get": the value under a script key as a script value (in the key's script
    // state), or the default unchanged.
    virtual QVScriptVar Get(const QVScriptVar& inKey, const QVScriptVar& inDefault) const = 0;
    // Script "GetVector": as Get, but only a vector value counts.
    virtual QVScriptVar GetVector(const QVScriptVar& inKey, const QVScriptVar& inDefault) const = 0;

    virtual void SetAtom(const QVSLAtom& inKey, const QVSLAtom& inValue) = 0;
    virtual void SetBool(const char* inKey, bool inValue) = 0;
    virtual void SetInt(const char* inKey, int32_t inValue) = 0;
    virtual void SetUInt(const char* inKey, uint32_t inValue) = 0;
    virtual void SetFloat(const char* inKey, float inValue) = 0;
    virtual void SetEnum(const char* inKey, QVEnum inValue) = 0;
    virtual void SetString(const char* inKey, const QVString& inValue) = 0;
    virtual void SetVector(const char* inKey, const QVVector& inValue) = 0;
    virtual void SetPreciseVector(const char* inKey, const QVPreciseVector& inValue) = 0;
    virtual void SetID(QVID inKey, QVID inValue) = 0;
    virtual void SetID(const char* inKey, QVID inValue) = 0;
    // Stores a sub-table and returns it. A table of another kind (or null) is not copied: a
    // new empty table of the receiver's kind is stored instead.
    virtual QVSmartReference<QVTable> SetTable(const char* inKey, QVTable* inTable) = 0;
    // Script "Set": both converted to atoms, then stored.
    virtual void Set(const QVScriptVar& inKey, const QVScriptVar& inValue) = 0;
    // Script "SetVector": a vector object (or nil) stored under the key.
    virtual void SetScriptVector(const QVScriptVar& inKey, const QVScriptVar& inValue) = 0;
    // Removes the pair under the key; answers the number removed (0 or 1).
    virtual int32_t Remove(const QVSLAtom& inKey) = 0;

    // Every pair, in the table's own order.
    virtual void ForEach(const Callback& inCallback) const = 0;
    // Every pair in a defined order: pairs whose value is not a table first, then the others;
    // each group by key (names by interning order, before numbers ascending).
    virtual void ForEachSorted(const Callback& inCallback) const = 0;
};
