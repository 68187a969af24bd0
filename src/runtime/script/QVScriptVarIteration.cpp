// The walks of QVScriptVar over a table: ForEachPair, ForEachPairSorted and ToString.
#include "runtime/script/QVScriptVar.h"

#include "runtime/containers/QVArray.h"
#include "runtime/script/QVLuaAccess.h"
#include "runtime/script/QVLuaStackGuard.h"

#include <utility>

namespace
{
// Starting capacity of the key lists; QVArray doubles it as needed.
constexpr int32_t QV_KEY_LIST_CAPACITY = 64;

// A key of the sorted walk with what the comparison needs of it.
struct SortKey
{
    QVScriptVar mKey;
    int32_t mType = QVScriptVar::QV_TYPE_NIL;
    double mNumber = 0.0;
    // The name-table index of a string key, taken when the comparison first needs it: texts are
    // interned in the order the sort meets them.
    mutable int32_t mNameIndex = -1;

    int32_t GetNameIndex() const
    {
        if (mNameIndex < 0)
            mNameIndex = QVEnum(mKey.AsString("")).GetIndex();
        return mNameIndex;
    }
};

// Negative when a comes first: strings before numbers, numbers ascending, strings by the order
// in which their texts entered the name table; any other pair compares equal.
int32_t CompareKeys(const SortKey& a, const SortKey& b)
{
    const bool aString = a.mType == QVScriptVar::QV_TYPE_STRING;
    const bool bString = b.mType == QVScriptVar::QV_TYPE_STRING;
    const bool aNumber = a.mType == QVScriptVar::QV_TYPE_NUMBER;
    const bool bNumber = b.mType == QVScriptVar::QV_TYPE_NUMBER;
    if (aString && bNumber)
        return -1;
    if (aNumber && bString)
        return 1;
    if (aNumber && bNumber)
        return a.mNumber > b.mNumber ? 1 : (a.mNumber < b.mNumber ? -1 : 0);
    if (aString && bString)
        return a.GetNameIndex() - b.GetNameIndex();
    return 0;
}

// Lomuto partition around the middle element. Not stable; the exact steps are kept so that
// keys that compare equal always come out in the same order.
int32_t Partition(QVArray<SortKey>& ioKeys, int32_t inLow, int32_t inHigh)
{
    const int32_t middle = (inLow + inHigh) / 2;
    SortKey pivot = std::move(ioKeys[middle]);
    if (middle != inHigh)
        ioKeys[middle] = std::move(ioKeys[inHigh]);
    int32_t store = inLow;
    for (int32_t i = inLow; i < inHigh; ++i)
    {
        if (CompareKeys(ioKeys[i], pivot) < 0)
        {
            if (i != store)
                std::swap(ioKeys[i], ioKeys[store]);
            ++store;
        }
    }
    if (store != inHigh)
        ioKeys[inHigh] = std::move(ioKeys[store]);
    ioKeys[store] = std::move(pivot);
    return store;
}

void QuickSort(QVArray<SortKey>& ioKeys, int32_t inLow, int32_t inHigh)
{
    while (inLow < inHigh)
    {
        const int32_t pivot = Partition(ioKeys, inLow, inHigh);
        QuickSort(ioKeys, inLow, pivot - 1);
        inLow = pivot + 1;
    }
}

// Calls inVisit(key on top of the stack, whether its raw value is a table) for every key of the
// table at inIndex, in Lua's traversal order.
template <typename Visit>
void WalkKeys(lua_State* inState, Visit&& inVisit)
{
    lua_pushnil(inState);
    while (lua_next(inState, -2))
    {
        const bool valueIsTable = lua_type(inState, -1) == LUA_TTABLE;
        lua_pop(inState, 1);
        inVisit(valueIsTable);
    }
}
} // namespace

void QVScriptVar::ForEachPair(const PairCallback& inCallback) const
{
    if (!IsTable())
        return;
    // The keys are taken first: the callback may change the table.
    QVArray<QVScriptVar> keys(QV_KEY_LIST_CAPACITY);
    {
        QVLuaStackGuard guard(mpState);
        Push(mpState);
        WalkKeys(mpState, [&](bool) { keys.Add(QVScriptVar(mpState, -1)); });
    }
    for (const QVScriptVar& key : keys)
    {
        QVLuaStackGuard guard(mpState);
        PushField(key);
        const QVScriptVar value(mpState, -1);
        inCallback(key, value);
    }
}

void QVScriptVar::ForEachPairSorted(const PairCallback& inCallback) const
{
    if (!IsTable())
        return;
    QVArray<SortKey> tableKeys(QV_KEY_LIST_CAPACITY);
    QVArray<SortKey> otherKeys(QV_KEY_LIST_CAPACITY);
    {
        QVLuaStackGuard guard(mpState);
        Push(mpState);
        WalkKeys(mpState, [&](bool inValueIsTable) {
            SortKey& key = inValueIsTable ? tableKeys.AddDefault() : otherKeys.AddDefault();
            key.mKey = QVScriptVar(mpState, -1);
            key.mType = lua_type(mpState, -1);
            key.mNumber = key.mType == LUA_TNUMBER ? lua_tonumber(mpState, -1) : 0.0;
        });
    }
    QuickSort(otherKeys, 0, otherKeys.GetCount() - 1);
    QuickSort(tableKeys, 0, tableKeys.GetCount() - 1);
    for (const QVArray<SortKey>* list : {&otherKeys, &tableKeys})
    {
        for (const SortKey& key : *list)
        {
            QVLuaStackGuard guard(mpState);
            PushField(key.mKey);
            const QVScriptVar value(mpState, -1);
            inCallback(key.mKey, value);
        }
    }
}

QVString QVScriptVar::ToString() const
{
    switch (GetType())
    {
    case QV_TYPE_BOOLEAN:
        return QVString(AsBool(false) ? "true" : "false");
    case QV_TYPE_NUMBER:
        return QVString(AsDouble(0.0));
    case QV_TYPE_STRING:
        return AsString("");
    case QV_TYPE_TABLE:
    {
        // The keys of the table, not its values, one per line.
        QVArray<QVScriptVar> keys(QV_KEY_LIST_CAPACITY);
        {
            QVLuaStackGuard guard(mpState);
            Push(mpState);
            WalkKeys(mpState, [&](bool) { keys.Add(QVScriptVar(mpState, -1)); });
        }
        QVString text;
        for (const QVScriptVar& key : keys)
        {
            text += key.ToString();
            text += "\n";
        }
        return text;
    }
    default:
        return QVString("-");
    }
}
