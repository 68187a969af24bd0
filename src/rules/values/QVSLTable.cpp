/*
 * Stores and reads atoms in a QVSLAtomMap, mTable, on behalf of native code and scripts. Native
 * callers mostly pass a name, which goes through FindName or SetName, while script callers have
 * keys and values converted by QVSLScriptConversion before the map is touched. ForEach and
 * Enumerate walk the live pair array, so their callbacks must not store or remove pairs in the
 * same table; ForEachSorted walks copies instead.
 */
#include "rules/values/QVSLTable.h"

#include "rules/values/QVSLScriptConversion.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"

#include <cmath>
#include <cstdint>

namespace
{
// Key order of ForEachSorted: names before numbers; names by interning order; numbers (and
// unsigned values and identifiers) by value; any other pair compares equal.
bool IsSortedNumberKey(QVSLAtomType inType)
{
    return inType == QVSL_ATOM_NUMBER || inType == QVSL_ATOM_UNSIGNED || inType == QVSL_ATOM_ID;
}

int CompareSortedKeys(const QVSLAtomMap::Pair* a, const QVSLAtomMap::Pair* b)
{
    const QVSLAtomType typeA = a->mKey.GetType();
    const QVSLAtomType typeB = b->mKey.GetType();
    if (typeA == QVSL_ATOM_STRING)
    {
        if (typeB == QVSL_ATOM_STRING)
        {
            // Names compare by their index, so the resulting order need not be alphabetical.
            const int32_t indexA = a->mKey.GetString().GetIndex();
            const int32_t indexB = b->mKey.GetString().GetIndex();
            return indexA < indexB ? -1 : (indexA > indexB ? 1 : 0);
        }
        return IsSortedNumberKey(typeB) ? -1 : 0;
    }
    if (IsSortedNumberKey(typeA))
    {
        if (typeB == QVSL_ATOM_STRING)
            return 1;
        if (!IsSortedNumberKey(typeB))
            return 0;
        // Unsigned values and identifiers are whole numbers held exactly in the double, so
        // comparing the doubles compares their unsigned values; NaN compares equal.
        const double valueA = a->mKey.GetRawNumber();
        const double valueB = b->mKey.GetRawNumber();
        return valueA < valueB ? -1 : (valueA > valueB ? 1 : 0);
    }
    return 0;
}

// Drops the fraction and clamps, since casting a double outside the int32_t range is undefined:
// 3.9 gives 3, -3.9 gives -3 and 1e10 gives 2147483647. NaN, the one value unequal to itself,
// gives 0.
int32_t TruncateToInt32(double inValue)
{
    if (!(inValue == inValue))
        return 0;
    if (inValue >= 2147483647.0)
        return INT32_MAX;
    if (inValue <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(inValue);
}
} // namespace

QVSLTable::QVSLTable(const QVArray<QVSLAtom>& inValues)
{
    mTable.Reserve(inValues.GetCount());
    // Keys count from 0, so three values are stored under the numbers 0, 1 and 2.
    for (int32_t i = 0; i < inValues.GetCount(); ++i)
        mTable.Set(QVSLAtom::MakeNumber(i), inValues[i]);
}

QVSLTable::QVSLTable(const QVArray<QVSLAtom>& inKeys, const QVArray<QVSLAtom>& inValues)
{
    // The shorter array sets the count and surplus entries of the longer one are ignored. When a
    // key occurs twice, the later value replaces the earlier one.
    const int32_t count = inKeys.GetCount() < inValues.GetCount() ? inKeys.GetCount() : inValues.GetCount();
    mTable.Reserve(count);
    for (int32_t i = 0; i < count; ++i)
        mTable.Set(inKeys[i], inValues[i]);
}

QVSLTable& QVSLTable::operator=(const QVSLTable& inOther)
{
    if (this != &inOther)
        mTable = inOther.mTable;
    return *this;
}

QVSLTable* QVSLTable::Clone() const
{
    // The clone is made with new rather than taken from the pool, and is returned without a
    // reference being taken here.
    QVSLTable* clone = new QVSLTable();
    clone->mTable.Reserve(mTable.GetCount());
    for (const QVSLAtomMap::Pair& pair : mTable)
    {
        QVSLAtom key;
        QVSLAtom value;
        key.DeepCopy(pair.mKey);
        value.DeepCopy(pair.mValue);
        clone->mTable.Set(std::move(key), std::move(value));
    }
    return clone;
}

bool QVSLTable::IsVector(bool /*inAllowTable*/) const
{
    // Only key 1 is examined: a table with a number there passes even when keys 2 and 3 are absent
    // or hold something else.
    const QVSLAtom* first = mTable.Find(QVSLAtom::MakeNumber(1.0));
    return first && first->IsNumeric();
}

QVSLAtom QVSLTable::GetAtom(const QVSLAtom& inKey) const
{
    const QVSLAtom* value = mTable.Find(inKey);
    // The result is a copy, and a nil result does not tell a missing key from a stored nil.
    return value ? *value : QVSLAtom();
}

bool QVSLTable::GetBool(const char* inKey, bool inDefault) const
{
    const QVSLAtom* value = FindName(inKey);
    // The default stands in for a missing name only. A value of another type is still read through
    // the atom's own GetBool, and the other simple getters treat their values the same way.
    return value ? value->GetBool() : inDefault;
}

int32_t QVSLTable::GetInt(const char* inKey, int32_t inDefault) const
{
    const QVSLAtom* value = FindName(inKey);
    // The number is read as a double first, so fractions and large values follow the rules of
    // TruncateToInt32.
    return value ? TruncateToInt32(value->GetNumber()) : inDefault;
}

uint32_t QVSLTable::GetUInt(const char* inKey, uint32_t inDefault) const
{
    const QVSLAtom* value = FindName(inKey);
    return value ? value->GetUnsignedInt() : inDefault;
}

double QVSLTable::GetDouble(const char* inKey, double inDefault) const
{
    const QVSLAtom* value = FindName(inKey);
    return value ? value->GetNumber() : inDefault;
}

float QVSLTable::GetFloat(const char* inKey, float inDefault) const
{
    const QVSLAtom* value = FindName(inKey);
    // Narrowing to float can lose digits: 16777217 comes back as 16777216.
    return value ? static_cast<float>(value->GetNumber()) : inDefault;
}

QVEnum QVSLTable::GetEnum(const char* inKey, QVEnum inDefault) const
{
    const QVSLAtom* value = FindName(inKey);
    return value ? value->GetString() : inDefault;
}

QVEnum QVSLTable::GetEnum(const char* inKey, const char* inDefaultName) const
{
    const QVSLAtom* value = FindName(inKey);
    // The default name is made into a QVEnum only when the lookup finds nothing.
    return value ? value->GetString() : QVEnum(inDefaultName);
}

QVVector QVSLTable::GetVector(const char* inKey, const QVVector& inDefault, bool inAllowTable) const
{
    const QVSLAtom* value = FindName(inKey);
    if (!value)
        return inDefault;
    if (value->GetType() == QVSL_ATOM_VECTOR)
        return value->GetVector();
    if (value->GetType() == QVSL_ATOM_PRECISE_VECTOR)
    {
        // Reported as the vector read reports it; the caller still gets the position.
        value->GetVector();
        return QVVector(value->GetPreciseVector());
    }
    // Components are read from keys 1 to 3, with 0 for a missing one: a table holding 1.5 under 1
    // and 2 under 2 gives (1.5, 2, 0). A table without a number under key 1 falls through to the
    // default.
    if (inAllowTable && value->GetType() == QVSL_ATOM_TABLE)
    {
        const QVSLTable* table = value->GetTable();
        if (table->IsVector(true))
            return QVVector(table->GetFloat(1, 0.0f), table->GetFloat(2, 0.0f), table->GetFloat(3, 0.0f));
    }
    return inDefault;
}

QVPreciseVector QVSLTable::GetPreciseVector(const char* inKey, const QVPreciseVector& inDefault,
                                            bool /*inAllowTable*/) const
{
    const QVSLAtom* value = FindName(inKey);
    return value ? value->GetPreciseVector() : inDefault;
}

QVID QVSLTable::GetID(const char* inKey, QVID inDefault) const
{
    const QVSLAtom* value = FindName(inKey);
    return value ? value->GetID() : inDefault;
}

QVSmartReference<QVTable> QVSLTable::GetTable(const char* inKey) const
{
    const QVSLAtom* value = FindName(inKey);
    // The type is tested before the table is read, so a value of another type gives an empty
    // reference, just as a missing name does.
    if (!value || value->GetType() != QVSL_ATOM_TABLE)
        return QVSmartReference<QVTable>();
    return QVSmartReference<QVTable>(value->GetTable());
}

QVScriptVar QVSLTable::Get(const QVScriptVar& inKey, const QVScriptVar& inDefault) const
{
    QVSLAtom key;
    if (!QVSLScriptConversion::MakeAtom(inKey, key))
        return inDefault;
    const QVSLAtom* value = mTable.Find(key);
    if (!value)
        return inDefault;
    // The key also supplies the Lua state for the result. A stored value without a script form,
    // nil included, gives an empty variable here and not inDefault.
    return QVSLScriptConversion::MakeScriptVar(*value, inKey);
}

QVScriptVar QVSLTable::GetVector(const QVScriptVar& inKey, const QVScriptVar& inDefault) const
{
    QVSLAtom key;
    if (!QVSLScriptConversion::MakeAtom(inKey, key))
        return inDefault;
    const QVSLAtom* value = mTable.Find(key);
    // Precise vectors and tables are not converted here; they give the default.
    if (!value || value->GetType() != QVSL_ATOM_VECTOR)
        return inDefault;
    return QVSLScriptConversion::MakeScriptVar(*value, inKey);
}

void QVSLTable::SetBool(const char* inKey, bool inValue)
{
    SetName(inKey, QVSLAtom::MakeBool(inValue));
}

void QVSLTable::SetInt(const char* inKey, int32_t inValue)
{
    // A double holds every int32_t exactly, so nothing is lost by storing a number atom.
    SetName(inKey, QVSLAtom::MakeNumber(inValue));
}

void QVSLTable::SetUInt(const char* inKey, uint32_t inValue)
{
    // This stores an unsigned atom, not a number atom, so QVSLAddNumbers and its siblings refuse
    // it as an operand.
    SetName(inKey, QVSLAtom::MakeUnsigned(inValue));
}

void QVSLTable::SetFloat(const char* inKey, float inValue)
{
    // Widening keeps the float's exact value, so 0.1f is stored as about 0.10000000149 and does
    // not equal the double 0.1.
    SetName(inKey, QVSLAtom::MakeNumber(inValue));
}

void QVSLTable::SetEnum(const char* inKey, QVEnum inValue)
{
    SetName(inKey, QVSLAtom::MakeString(inValue));
}

void QVSLTable::SetString(const char* inKey, const QVString& inValue)
{
    SetName(inKey, QVSLAtom::MakeString(QVEnum(inValue)));
}

void QVSLTable::SetVector(const char* inKey, const QVVector& inValue)
{
    SetName(inKey, QVSLAtom(inValue));
}

void QVSLTable::SetPreciseVector(const char* inKey, const QVPreciseVector& inValue)
{
    SetName(inKey, QVSLAtom(inValue));
}

void QVSLTable::SetID(QVID inKey, QVID inValue)
{
    // The key is an identifier atom here, whereas the overload below files the value under a name.
    mTable.Set(QVSLAtom::MakeID(inKey), QVSLAtom::MakeID(inValue));
}

void QVSLTable::SetID(const char* inKey, QVID inValue)
{
    SetName(inKey, QVSLAtom::MakeID(inValue));
}

QVSmartReference<QVTable> QVSLTable::SetTable(const char* inKey, QVTable* inTable)
{
    QVSLTable* stored = inTable ? inTable->AsSLTable() : nullptr;
    // A null pointer, or a table for which AsSLTable gives null, is replaced by a table from the
    // pool. Callers should therefore go on with the returned reference, which may not refer to
    // inTable.
    if (!stored)
        stored = TakeFromPool();
    // The reference is taken before the pair is stored: storing may release the table that
    // held the key before, which might be the one being stored again.
    QVSmartReference<QVTable> result(stored);
    SetName(inKey, QVSLAtom(stored));
    return result;
}

void QVSLTable::Set(const QVScriptVar& inKey, const QVScriptVar& inValue)
{
    // A key without an atom has been reported; it stores nothing.
    QVSLAtom key;
    if (!QVSLScriptConversion::MakeAtom(inKey, key))
        return;
    QVSLAtom value;
    // The answer is ignored on purpose of the result: a value that cannot be converted leaves nil
    // in the atom, and the key is then stored with nil.
    QVSLScriptConversion::MakeAtom(inValue, value);
    mTable.Set(std::move(key), std::move(value));
}

void QVSLTable::SetScriptVector(const QVScriptVar& inKey, const QVScriptVar& inValue)
{
    QVSLAtom key;
    if (!QVSLScriptConversion::MakeAtom(inKey, key))
        return;
    // Userdata is stored as a vector atom and nil as a nil atom, which keeps the pair in the
    // table. Any other value is reported and leaves the table unchanged.
    if (inValue.IsUserData())
        mTable.Set(std::move(key), QVSLAtom(inValue.AsVector(QVVector(), false)));
    else if (inValue.IsNil())
        mTable.Set(std::move(key), QVSLAtom());
    else
        QV_REPORT_ERROR("SetScriptVector: value is neither null nor a userdata (vector) type");
}

void QVSLTable::ForEach(const Callback& inCallback) const
{
    for (const QVSLAtomMap::Pair& pair : mTable)
        inCallback(pair.mKey, pair.mValue);
}

void QVSLTable::ForEachSorted(const Callback& inCallback) const
{
    // Pairs are copied into two lists, so the callback may change this table during the walk.
    // Plain values come first and tables last: with hp = 5, pos = a table and 2 = 7, the order is
    // hp, 2, pos.
    QVArray<QVSLAtomMap::Pair> plain;
    QVArray<QVSLAtomMap::Pair> tables;
    for (const QVSLAtomMap::Pair& pair : mTable)
    {
        if (pair.mValue.GetType() == QVSL_ATOM_TABLE)
            tables.Add(pair);
        else
            plain.Add(pair);
    }
    // The upper bound is the last position, so an empty list passes -1.
    plain.QuickSort(0, plain.GetCount() - 1, &CompareSortedKeys);
    tables.QuickSort(0, tables.GetCount() - 1, &CompareSortedKeys);
    for (const QVSLAtomMap::Pair& pair : plain)
        inCallback(pair.mKey, pair.mValue);
    for (const QVSLAtomMap::Pair& pair : tables)
        inCallback(pair.mKey, pair.mValue);
}

float QVSLTable::GetFloat(int32_t inIndex, float inDefault) const
{
    // The index is looked up as a number key exactly as given, with no shift between counting from
    // 0 and from 1.
    const QVSLAtom* value = mTable.Find(QVSLAtom::MakeNumber(inIndex));
    return value ? static_cast<float>(value->GetNumber()) : inDefault;
}

QVSLTable* QVSLTable::GetTable(int32_t inIndex) const
{
    const QVSLAtom* value = mTable.Find(QVSLAtom::MakeNumber(inIndex));
    // No reference is taken for the caller, so the pointer must not be used after the table is
    // released.
    return value && value->GetType() == QVSL_ATOM_TABLE ? value->GetTable() : nullptr;
}

void QVSLTable::Enumerate(const Enumerator& inEnumerator) const
{
    for (const QVSLAtomMap::Pair& pair : mTable)
    {
        // The pair that answers QVSL_STOP has already been handled; only the pairs after it are
        // skipped.
        if (inEnumerator(pair.mKey, pair.mValue) == QVSL_STOP)
            return;
    }
}

QVString QVSLTable::ToString() const
{
    QVString text("{");
    bool first = true;
    for (const QVSLAtomMap::Pair& pair : mTable)
    {
        // The separator goes before each pair but the first, giving "{a = 1, b = 2}" for two pairs
        // and "{}" for none.
        if (!first)
            text += ", ";
        first = false;
        text += pair.mKey.ToString();
        text += " = ";
        text += pair.mValue.ToString();
    }
    text += "}";
    return text;
}

bool QVSLTable::operator==(const QVSLTable& inOther) const
{
    // No shortcut for a table compared with itself: a NaN makes it unequal even to itself.
    if (mTable.GetCount() != inOther.mTable.GetCount())
        return false;
    // Keys are unique and the counts are equal, so finding each pair of this table in the other is
    // enough, and the order of the pairs does not matter.
    for (const QVSLAtomMap::Pair& pair : mTable)
    {
        const QVSLAtom* other = inOther.mTable.Find(pair.mKey);
        if (!other || !(pair.mValue == *other))
            return false;
    }
    return true;
}
