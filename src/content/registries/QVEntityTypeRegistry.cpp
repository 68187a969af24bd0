/*
 * Keeps one record per class name, filled from a script table and, when the table names a model,
 * from that model's bounding box. RegisterEntityType writes the records, and the single-value
 * getters read them through Find, which takes no lock itself. Those getters return copies, so no
 * caller keeps a reference into the map once the entity-type lock is released.
 */
#include "content/registries/QVEntityTypeRegistry.h"

#include "content/manager/QVContentModelOps.h"
#include "content/registries/QVModelRegistry.h"
#include "runtime/script/QVScript.h"

QVEntityTypeRegistry::QVEntityTypeRegistry(QVModelRegistry& ioModels) : mrModels(ioModels) {}

// The reference points into the map, so it holds only while the caller's lock does:
// RemoveEntityType or Clear could erase the record afterwards.
const QVEntityTypeInfo& QVEntityTypeRegistry::Find(QVEnum inName) const
{
    // A lookup never registers: a name without a type answers from a new record's values.
    static const QVEntityTypeInfo kUnknown;
    const auto found = mEntityTypes.find(inName.GetString());
    return found != mEntityTypes.end() ? found->second : kUnknown;
}

void QVEntityTypeRegistry::RegisterEntityType(const QVScriptVar& inTable)
{
    QVScopedLock lock(mEntityTypeLock);
    const QVEnum key = inTable.GetEnum("ClassName", QVEnum());
    // Creates the record or reuses the one already there. The fields below, unlike the bounds, are
    // overwritten even when their key is absent, so registering again without "DoorSize" puts the
    // size back to 1.
    QVEntityTypeInfo& info = mEntityTypes[key.GetString()];
    info.mName = key;
    info.mClassTable = inTable;
    info.mIsDoor = inTable.GetBool("IsDoor", false);
    info.mDoorSize = inTable.GetInt("DoorSize", 1);
    info.mIsAirlockDoor = inTable.GetBool("IsAirlockDoor", false);
    info.mGeneration = inTable.GetEnum("Generation", QVEnum());
    const QVString path = inTable.GetString("Path", "");
    if (path.IsEmpty())
        return;
    // Lock order: the entity-type lock before the model lock (taken inside GetModel).
    QVSmartReference<QVRefObject> model = mrModels.GetModel(path);
    QVContentModelOps* modelOps = mrModels.GetModelOps();
    if (!model || !modelOps)
        return;
    const QVAABB box = modelOps->GetBoundingBox(model.Get());
    const float scale = inTable.GetFloat("Scale", 1.0f);
    // Scales about the model's origin, not the box's centre: x from -1 to 3 with a "Scale" of 0.5
    // becomes -0.5 to 1.5.
    info.mBounds = QVAABB(QVVector(box.mMin.x * scale, box.mMin.y * scale, box.mMin.z * scale),
                          QVVector(box.mMax.x * scale, box.mMax.y * scale, box.mMax.z * scale));
}

void QVEntityTypeRegistry::RemoveEntityType(QVEnum inName)
{
    QVScopedLock lock(mEntityTypeLock);
    mEntityTypes.erase(inName.GetString());
}

bool QVEntityTypeRegistry::HasEntityType(QVEnum inName) const
{
    QVScopedLock lock(mEntityTypeLock);
    return mEntityTypes.count(inName.GetString()) > 0;
}

QVScriptVar QVEntityTypeRegistry::GetEntityTypeTable(QVEnum inName) const
{
    QVScopedLock lock(mEntityTypeLock);
    return Find(inName).mClassTable;
}

QVAABB QVEntityTypeRegistry::GetEntityTypeBounds(QVEnum inName) const
{
    QVScopedLock lock(mEntityTypeLock);
    return Find(inName).mBounds;
}

bool QVEntityTypeRegistry::IsDoorEntityType(QVEnum inName) const
{
    QVScopedLock lock(mEntityTypeLock);
    return Find(inName).mIsDoor;
}

int32_t QVEntityTypeRegistry::GetEntityTypeDoorSize(QVEnum inName) const
{
    QVScopedLock lock(mEntityTypeLock);
    return Find(inName).mDoorSize;
}

QVEnum QVEntityTypeRegistry::GetEntityTypeGeneration(QVEnum inName) const
{
    QVScopedLock lock(mEntityTypeLock);
    return Find(inName).mGeneration;
}

QVScriptVar QVEntityTypeRegistry::GetObjectTypes(QVScript& ioScript) const
{
    QVScriptVar result = ioScript.NewTable();
    if (!result.IsTable())
        return QVScriptVar();
    // Under the lock: registration may run on another context thread meanwhile.
    QVScopedLock lock(mEntityTypeLock);
    // The key advances only when a table is stored, so skipped types leave no gap: of three types
    // whose second has no class table, the first and third get keys 1 and 2.
    int32_t key = 1;
    for (const auto& [name, info] : mEntityTypes)
    {
        if (!info.mClassTable.IsEmpty() && !info.mClassTable.IsNil())
            result.SetTableValue(key++, info.mClassTable);
    }
    return result;
}

void QVEntityTypeRegistry::Clear()
{
    QVScopedLock lock(mEntityTypeLock);
    mEntityTypes.clear();
}
