#include "entities/components/spawn/QVXenoSpawnGroupsComponent.h"

#include "entities/entity/QVEntity.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVTable.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>

namespace
{
// The largest saved capacity of the stored creatures kept beyond their length: far above a
// spawner's groups, far below a reservation that would exhaust memory.
constexpr int32_t QV_MAX_SAVED_CAPACITY = 4096;

QVSmartReference<QVTable> AddEntry(QVTable& ioList, int32_t inIndex)
{
    const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    ioList.SetAtom(QVSLAtom::MakeNumber(inIndex), QVSLAtom(table.Get()));
    return QVSmartReference<QVTable>(table.Get());
}

// The table under the number key; null (reported "Not a table" by the atom's read when another
// value is there) when there is none.
const QVSLTable* GetSpawnGroupEntry(const QVTable& inList, int32_t inIndex)
{
    return inList.GetAtom(QVSLAtom::MakeNumber(inIndex)).GetTable();
}

// A saved identifier: none for 0 and for the counter's end (which would exhaust the counter).
QVID ReadSpawnGroupSavedID(const QVTable& inTable, const char* inKey)
{
    const QVID id = inTable.GetID(inKey, QVID::None());
    return id.GetValue() >= QVID::QV_ID_EXHAUSTED ? QVID::None() : id;
}
} // namespace

bool QVXenoSpawnGroupsComponent::Init(QVEntity& ioOwner)
{
    const QVScriptVar& script = ioOwner.GetScript();
    mGeneratorName = script.GetEnum("XenoSpawnGeneratorName", QVEnum());
    mGroupCapacity = script.GetInt("XenoSpawnGroupCapacity", 0);
    return true;
}

void QVXenoSpawnGroupsComponent::Encode(QVEntity& /*ioOwner*/, QVTable& ioTable,
                                        const QVEncodeContext& /*inContext*/) const
{
    ioTable.SetInt("GroupIndex", mGroupIndex);
    ioTable.SetInt("GroupCount", mGroupCount);
    const QVSmartReference<QVTable> xenos = ioTable.SetTable("Xenos", QVSLTable::TakeFromPool());
    if (xenos)
    {
        xenos->SetInt("Count", static_cast<int32_t>(mXenos.size()));
        int32_t index = 0;
        for (const auto& [key, id] : mXenos)
        {
            const QVSmartReference<QVTable> entry = AddEntry(*xenos, index++);
            entry->SetInt("Key", key);
            entry->SetID("ID", id);
        }
    }
    if (mStoredXenos.IsEmpty())
        return;
    const QVSmartReference<QVTable> stored = ioTable.SetTable("StoredXenos", QVSLTable::TakeFromPool());
    if (!stored)
        return;
    stored->SetInt("Length", mStoredXenos.GetCount());
    stored->SetInt("Capacity", mStoredXenos.GetCapacity());
    for (int32_t i = 0; i < mStoredXenos.GetCount(); ++i)
    {
        const QVSmartReference<QVTable> entry = AddEntry(*stored, i);
        entry->SetInt("Key", mStoredXenos[i].mKey);
        entry->SetVector("Position", mStoredXenos[i].mPosition);
    }
}

void QVXenoSpawnGroupsComponent::Decode(QVEntity& /*ioOwner*/, const QVTable& inTable)
{
    mGroupIndex = inTable.GetInt("GroupIndex", mGroupIndex);
    mGroupCount = inTable.GetInt("GroupCount", mGroupCount);
    if (const QVSmartReference<QVTable> xenos = inTable.GetTable("Xenos"))
    {
        const int32_t count = xenos->GetInt("Count", 0);
        for (int32_t i = 0; i < count; ++i)
        {
            const QVSLTable* entry = GetSpawnGroupEntry(*xenos, i);
            if (!entry)
                continue;
            mXenos[entry->GetInt("Key", 0)] = ReadSpawnGroupSavedID(*entry, "ID");
        }
    }
    if (const QVSmartReference<QVTable> stored = inTable.GetTable("StoredXenos"))
    {
        // The saved capacity is kept, so the next save writes it again; a capacity beyond any
        // spawner's stored creatures (a damaged or hostile save) falls back to the length.
        const int32_t length = std::max(0, stored->GetInt("Length", 0));
        int32_t capacity = stored->GetInt("Capacity", 1);
        if (capacity < 1 || capacity > std::max(length, QV_MAX_SAVED_CAPACITY))
            capacity = std::max(1, length);
        mStoredXenos.SetCapacity(std::max(capacity, mStoredXenos.GetCount()));
        for (int32_t i = 0; i < length; ++i)
        {
            QVStoredXeno& xeno = mStoredXenos.AddDefault();
            xeno.mKey = 0;
            // An entry that is not a table is reported by the read and keeps its zero values.
            const QVSLTable* entry = GetSpawnGroupEntry(*stored, i);
            if (!entry)
                continue;
            xeno.mKey = entry->GetInt("Key", 0);
            xeno.mPosition = entry->GetVector("Position", QVVector(0.0f, 0.0f, 0.0f), true);
        }
    }
}
