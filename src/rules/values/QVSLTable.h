#pragma once

#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLAtomMap.h"
#include "rules/values/QVSLEnumeration.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVPooledRefObject.h"
#include "runtime/containers/QVTable.h"

#include <cstdint>
#include <functional>

// The engine's own key/value table: a counted map from atoms to atoms. Rule constants and
// concept values, save games, stored entities, interior maps and data records in table form
// are all QVSLTables; the QVON encoding writes and reads them.
//
// Keys given as text are names: they are interned and stored as string atoms, so "Mass" and
// the string atom of the name Mass are the same key. Integer indices are number atoms. Nil is
// an ordinary value: storing nil keeps the key; only Erase removes a pair. Pairs are visited in
// the order their keys were first stored (a removal moves the last pair into the gap); only
// ForEachSorted promises an order.
//
// Counted tables come from a process-wide pool (TakeFromPool) and go back to it, emptied, when
// their last reference goes; the pool is locked, as tables are released on the gameplay,
// generation and save threads. A table itself holds no lock: one thread uses it at a time.
// Tables that live on the stack or inside another object must never be handed to an atom.
//
// The typed getters return the default for an absent key; a present value of another type is
// reported by the atom's typed read ("Not a number" ...) and gives that read's neutral value.
class QVSLTable : public QVPooledRefObject<QVSLTable, QVTable>
{
public:
    static constexpr int32_t QV_POOL_CAPACITY = 20000;

    using Enumerator = std::function<QVSLEnumeration(const QVSLAtom& inKey, const QVSLAtom& inValue)>;

    QVSLTable() = default;
    // The i-th atom under the number i, from 0.
    explicit QVSLTable(const QVArray<QVSLAtom>& inValues);
    // The i-th value under the i-th key; a later duplicate key overwrites an earlier one.
    QVSLTable(const QVArray<QVSLAtom>& inKeys, const QVArray<QVSLAtom>& inValues);
    // A shallow copy: nested tables and other objects are shared.
    QVSLTable(const QVSLTable& inOther) : QVPooledRefObject(), mTable(inOther.mTable) {}
    QVSLTable& operator=(const QVSLTable& inOther);
    ~QVSLTable() override = default;

    // A new table (not from the pool) whose keys and values are deep copies of these: nested
    // tables are cloned in turn. The caller takes the first reference.
    QVSLTable* Clone() const;
    // Empties the table (the pool calls it when the last reference goes).
    void ResetForPool() { mTable.Clear(true); }
    // Removes every pair.
    void Clear() { mTable.Clear(false); }
    // Makes room for inCount pairs.
    void Reserve(int32_t inCount) { mTable.Reserve(inCount); }

    // --- the table interface ---
    int32_t GetTableType() const override { return QV_TABLE_NATIVE; }
    QVSLTable* AsSLTable() override { return this; }
    // Number of pairs.
    int32_t GetCount() const { return mTable.GetCount(); }
    // Pairs the table holds without growing. A small table keeps its block in the pool, so
    // refilling a pooled table does not allocate.
    int32_t GetCapacity() const { return mTable.GetCapacity(); }
    // True when the value under the number 1 is a bool, number, unsigned or identifier; the
    // flag plays no part.
    bool IsVector(bool inAllowTable) const override;
    QVSLAtom GetAtom(const QVSLAtom& inKey) const override;

    bool GetBool(const char* inKey, bool inDefault) const override;
    // The number truncated toward zero (saturated to the int range; NaN gives 0).
    int32_t GetInt(const char* inKey, int32_t inDefault) const override;
    uint32_t GetUInt(const char* inKey, uint32_t inDefault) const override;
    double GetDouble(const char* inKey, double inDefault) const override;
    float GetFloat(const char* inKey, float inDefault) const override;
    QVEnum GetEnum(const char* inKey, QVEnum inDefault) const override;
    QVEnum GetEnum(const char* inKey, const char* inDefaultName) const override;
    // A vector value; with inAllowTable also a table value holding numbers under 1, 2 and 3
    // (an absent component reads 0). A precise vector is reported "Not a vector" and given
    // narrowed to floats.
    QVVector GetVector(const char* inKey, const QVVector& inDefault, bool inAllowTable) const override;
    // A precise-vector value (native tables have no table form for it).
    QVPreciseVector GetPreciseVector(const char* inKey, const QVPreciseVector& inDefault,
                                     bool inAllowTable = false) const override;
    QVID GetID(const char* inKey, QVID inDefault) const override;
    // A counted reference to the table value; null when absent or not a table.
    QVSmartReference<QVTable> GetTable(const char* inKey) const override;
    QVScriptVar Get(const QVScriptVar& inKey, const QVScriptVar& inDefault) const override;
    QVScriptVar GetVector(const QVScriptVar& inKey, const QVScriptVar& inDefault) const override;

    void SetAtom(const QVSLAtom& inKey, const QVSLAtom& inValue) override { mTable.Set(inKey, inValue); }
    void SetBool(const char* inKey, bool inValue) override;
    void SetInt(const char* inKey, int32_t inValue) override;
    void SetUInt(const char* inKey, uint32_t inValue) override;
    void SetFloat(const char* inKey, float inValue) override;
    void SetEnum(const char* inKey, QVEnum inValue) override;
    void SetString(const char* inKey, const QVString& inValue) override;
    void SetVector(const char* inKey, const QVVector& inValue) override;
    void SetPreciseVector(const char* inKey, const QVPreciseVector& inValue) override;
    // An identifier value under an identifier key.
    void SetID(QVID inKey, QVID inValue) override;
    void SetID(const char* inKey, QVID inValue) override;
    // Stores the given native table (counted); a null table or a script table is replaced by
    // a new empty table from the pool (a script table's content is not copied). Returns the
    // stored table, so SetTable(name, nullptr) makes a sub-table and hands it back.
    QVSmartReference<QVTable> SetTable(const char* inKey, QVTable* inTable) override;
    void Set(const QVScriptVar& inKey, const QVScriptVar& inValue) override;
    void SetScriptVector(const QVScriptVar& inKey, const QVScriptVar& inValue) override;
    // Removes the pair under the key; answers 1, or 0 when there was none.
    int32_t Remove(const QVSLAtom& inKey) override { return mTable.Erase(inKey); }
    int32_t Erase(const QVSLAtom& inKey) { return mTable.Erase(inKey); }

    void ForEach(const Callback& inCallback) const override;
    // Pairs whose value is not a table, then pairs whose value is a table; each group sorted
    // by key: names (by interning order, not alphabetically) before numbers, unsigned values
    // and identifiers (by value); other keys compare equal and have no defined order.
    void ForEachSorted(const Callback& inCallback) const override;

    // --- native operations ---
    using QVTable::GetFloat;
    using QVTable::GetTable;
    // The value under the number inIndex read as a number, or the default when absent.
    float GetFloat(int32_t inIndex, float inDefault) const;
    // The table under the number inIndex, or null; no reference is added.
    QVSLTable* GetTable(int32_t inIndex) const;
    // The value under the key, or null; the pointer is valid until the table next changes.
    const QVSLAtom* Find(const QVSLAtom& inKey) const { return mTable.Find(inKey); }
    // Stores the pair, taking the atoms over (no reference counting for counted atoms).
    void SetAtomMove(QVSLAtom&& ioKey, QVSLAtom&& ioValue) { mTable.Set(std::move(ioKey), std::move(ioValue)); }
    // Calls the enumerator for each pair until it answers QVSL_STOP.
    void Enumerate(const Enumerator& inEnumerator) const;
    // Every pair in the table's own order, without the cost of a std::function.
    template <typename F>
    void ForEachPair(F&& inFunction) const
    {
        for (const QVSLAtomMap::Pair& pair : mTable)
            inFunction(pair.mKey, pair.mValue);
    }
    // The pairs back to back in the table's own order, for walks that need positions (the
    // encoder looks ahead to prefetch nested tables). Valid until the table next changes.
    const QVSLAtomMap::Pair* GetPairs() const { return mTable.begin(); }
    // Asks the processor to start loading the table's pairs (a walk about to enter it).
    void PrefetchPairs() const { __builtin_prefetch(mTable.begin()); }
    // "{" + "key = value" per pair, separated by ", ", + "}"; "{}" when empty.
    QVString ToString() const;
    // Equal pair counts, and every key of this table held by the other with an equal value.
    bool operator==(const QVSLTable& inOther) const;
    bool operator!=(const QVSLTable& inOther) const { return !(*this == inOther); }

private:
    const QVSLAtom* FindName(const char* inKey) const { return mTable.Find(QVSLAtom::MakeString(inKey)); }
    void SetName(const char* inKey, QVSLAtom&& ioValue) { mTable.Set(QVSLAtom::MakeString(inKey), std::move(ioValue)); }

    QVSLAtomMap mTable;
};
