#include "content/registries/QVDataScriptStore.h"

#include "content/manager/QVModFileMap.h"
#include "content/records/QVDataCategory.h"
#include "content/records/QVDataRegistrar.h"
#include "content/registries/QVAssetRecordRegistry.h"
#include "content/registries/QVDataRecordRegistry.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"

namespace
{
// Deeper tables than this are not counted: the editor data is a few levels deep, and the walk
// must stay bounded whatever a script stored.
constexpr int32_t QV_MAX_COUNT_DEPTH = 64;
} // namespace

QVDataScriptStore::QVDataScriptStore(const QVDataRegistrar& inRegistrar, QVDataRecordRegistry& ioRecords,
                                     QVAssetRecordRegistry& ioAssetRecords)
    : mrRegistrar(inRegistrar), mrRecords(ioRecords), mrAssetRecords(ioAssetRecords)
{
}

void QVDataScriptStore::LoadDataScripts(const QVScriptVar& inTable, QVScript& ioScript)
{
    // The numbered categories. The records of a category are taken in sorted key order, so a
    // load does not depend on how Lua happens to order the table.
    for (int32_t category = 0; category <= QVDataCategory::QV_DATA_LAST; ++category)
    {
        if (!QVDataCategory::GetName(category))
            continue;
        const QVScriptVar records = inTable.GetTableValue(QVDataCategory::GetName(category));
        if (!records.IsTable())
            continue;
        records.ForEachPairSorted([this, category](const QVScriptVar&, const QVScriptVar& inRecord) {
            if (inRecord.IsTable())
                SetDataScript(category, inRecord);
        });
    }

    // The registered categories; names the registrar does not know are left alone.
    for (const QVEnum category : mrRegistrar.GetLoadCategories())
    {
        const QVScriptVar records = inTable.GetTableValue(category.c_str());
        if (!records.IsTable())
            continue;
        // The category is known from now on, even when it holds no records.
        mRegisteredDataScripts[category];
        records.ForEachPairSorted([this, category](const QVScriptVar& inKey, const QVScriptVar& inRecord) {
            if (inKey.IsString() && inRecord.IsTable())
                SetRegisteredDataScript(category, inKey.AsEnum(QVEnum()), inRecord);
        });
    }

    // The name counts, over everything the stores now hold. They are not reset: every load
    // adds its occurrences to those of the loads before.
    const QVScriptVar all = GetAllDataScripts(ioScript);
    QVScriptVar ancestors = ioScript.NewTable();
    std::unordered_map<QVEnum, int32_t> counts;
    CountNameReferences(all, ancestors, 0, counts);
    {
        QVScopedLock lock(mReferenceCountLock);
        for (const auto& [name, count] : counts)
            mNameReferenceCounts[name] += count;
    }
    VerifyTextureRegistered();
}

void QVDataScriptStore::CountNameReferences(const QVScriptVar& inValue, QVScriptVar& ioAncestors, int32_t inDepth,
                                            std::unordered_map<QVEnum, int32_t>& ioCounts)
{
    if (inDepth >= QV_MAX_COUNT_DEPTH || !ioAncestors.GetTableValue(inValue).IsNil())
        return;
    // The table is marked while its own values are walked (a table reached again below itself
    // is a loop); a table shared by two branches is counted in both, once per occurrence.
    ioAncestors.SetTableValue(inValue, true);
    inValue.ForEachPair([&](const QVScriptVar&, const QVScriptVar& inChild) {
        if (inChild.IsString())
            ++ioCounts[inChild.AsEnum(QVEnum())];
        else if (inChild.IsTable())
            CountNameReferences(inChild, ioAncestors, inDepth + 1, ioCounts);
    });
    ioAncestors.SetTableValue(inValue, nullptr);
}

QVScriptVar QVDataScriptStore::GetAllDataScripts(QVScript& ioScript) const
{
    QVScriptVar result = ioScript.NewTable();
    if (!result.IsTable())
        return QVScriptVar();
    for (int32_t category = 0; category <= QVDataCategory::QV_DATA_LAST; ++category)
    {
        if (!QVDataCategory::GetName(category))
            continue;
        QVScriptVar records = ioScript.NewTable();
        result.SetTableValue(QVDataCategory::GetName(category), records);
        const auto stored = mDataScripts.find(category);
        if (stored == mDataScripts.end())
            continue;
        for (const auto& [name, table] : stored->second)
            records.SetTableValue(name.GetString(), table);
    }
    for (const auto& [category, stored] : mRegisteredDataScripts)
    {
        QVScriptVar records = ioScript.NewTable();
        result.SetTableValue(category.GetString(), records);
        for (const auto& [name, table] : stored)
        {
            if (table.IsTable())
                records.SetTableValue(name.GetString(), table);
        }
    }
    return result;
}

void QVDataScriptStore::SetDataScript(int32_t inCategory, const QVScriptVar& inTable)
{
    const QVEnum name = inTable.GetEnum("Name", QVEnum());
    mDataScripts[inCategory][name] = inTable;
    switch (inCategory)
    {
    case QVDataCategory::QV_DATA_UNNAMED:
    case QVDataCategory::QV_DATA_TILESETS:
        return;
    case QVDataCategory::QV_DATA_WALL_PATTERNS:
        mrRecords.SetWallPattern(inTable, name);
        return;
    case QVDataCategory::QV_DATA_FOG:
        mrRecords.SetFog(inTable, name);
        return;
    case QVDataCategory::QV_DATA_PERSISTENCE_PROFILE:
        mrRecords.SetPersistenceProfile(inTable, name);
        return;
    case QVDataCategory::QV_DATA_MATERIAL_TYPE:
        mrRecords.SetMaterialType(inTable, name);
        return;
    case QVDataCategory::QV_DATA_MATERIAL_FORM:
        mrRecords.SetMaterialForm(inTable, name);
        return;
    case QVDataCategory::QV_DATA_TEXTURES:
        mrAssetRecords.SetTextureData(inTable, name);
        return;
    case QVDataCategory::QV_DATA_SHADER_CACHE:
        mrAssetRecords.SetShaderCacheEntry(inTable, name);
        return;
    case QVDataCategory::QV_DATA_PHYSICS_EFFECTS:
        mrRecords.SetPhysicsEffect(inTable, name);
        return;
    case QVDataCategory::QV_DATA_PLANET_TERRAINS:
        mrRecords.SetPlanetTerrains(inTable, name);
        return;
    case QVDataCategory::QV_DATA_INVENTORY_ITEMS:
        mrRecords.SetInventoryItem(inTable, name);
        return;
    default:
        QV_REPORT_ERROR(QVString("QVContentManager::SetDataScript() no handler for category: ") + inCategory);
        return;
    }
}

void QVDataScriptStore::StoreDataScript(int32_t inCategory, QVEnum inName, const QVScriptVar& inTable)
{
    mDataScripts[inCategory][inName] = inTable;
}

void QVDataScriptStore::SetRegisteredDataScript(QVEnum inCategory, QVEnum inName, const QVScriptVar& inTable)
{
    mRegisteredDataScripts[inCategory][inName] = inTable;
    const QVDataRegistrar::Handler handler = mrRegistrar.GetLoadHandler(inCategory);
    if (!handler)
    {
        QV_REPORT_ERROR(QVString("QVContentManager::SetRegisteredDataScript() no handler for category: ") +
                        inCategory.GetString());
        return;
    }
    // The handler takes the table as a table interface; the stored copy outlives the call.
    QVScriptVar table = inTable;
    handler(inName, &table);
}

void QVDataScriptStore::ClearDataScripts(int32_t inCategory)
{
    mDataScripts[inCategory].clear();
    switch (inCategory)
    {
    case QVDataCategory::QV_DATA_TEXTURES:
        // The registry is rebuilt from the files by the scan that follows.
        mrAssetRecords.ClearTextures();
        return;
    case QVDataCategory::QV_DATA_SHADER_CACHE:
        mrAssetRecords.ClearShaderCacheEntries();
        return;
    default:
        QV_REPORT_ERROR(QVString("QVContentManager::ClearDataScripts() no handler for category: ") + inCategory);
        return;
    }
}

QVScriptVar QVDataScriptStore::GetDataScript(int32_t inCategory, QVEnum inName) const
{
    const auto category = mDataScripts.find(inCategory);
    if (category == mDataScripts.end())
        return QVScriptVar();
    const auto found = category->second.find(inName);
    return found != category->second.end() ? found->second : QVScriptVar();
}

QVScriptVar QVDataScriptStore::GetRegisteredDataScript(QVEnum inCategory, QVEnum inName)
{
    const TableStore& category = mRegisteredDataScripts[inCategory];
    const auto found = category.find(inName);
    return found != category.end() ? found->second : QVScriptVar();
}

void QVDataScriptStore::GetDataScriptNames(int32_t inCategory, QVArray<QVEnum>& ioNames) const
{
    const auto category = mDataScripts.find(inCategory);
    if (category != mDataScripts.end())
    {
        for (const auto& [name, table] : category->second)
            ioNames.Add(name);
    }
    SortNames(ioNames);
}

void QVDataScriptStore::GetRegisteredDataScriptNames(QVEnum inCategory, QVArray<QVEnum>& ioNames)
{
    for (const auto& [name, table] : mRegisteredDataScripts[inCategory])
        ioNames.Add(name);
    SortNames(ioNames);
}

void QVDataScriptStore::SortNames(QVArray<QVEnum>& ioNames)
{
    if (ioNames.GetCount() < 2)
        return;
    // Each name is lower-cased once, not at every comparison.
    struct KeyedName
    {
        QVString mLowered;
        QVEnum mName;
    };
    QVArray<KeyedName> keyed(ioNames.GetCount());
    for (QVEnum name : ioNames)
        keyed.Add(KeyedName{QVModFileMap::ToLowerCase(name.GetString()), name});
    keyed.QuickSort(0, keyed.GetCount() - 1, [](const KeyedName* a, const KeyedName* b) {
        const int order = a->mLowered.GetStd().compare(b->mLowered.GetStd());
        // Names equal but for case keep a fixed order too.
        return order != 0 ? order : a->mName.GetString().GetStd().compare(b->mName.GetString().GetStd());
    });
    for (int32_t i = 0; i < keyed.GetCount(); ++i)
        ioNames[i] = keyed[i].mName;
}

int32_t QVDataScriptStore::GetNameReferenceCount(QVEnum inName) const
{
    QVScopedLock lock(mReferenceCountLock);
    const auto found = mNameReferenceCounts.find(inName);
    return found != mNameReferenceCounts.end() ? found->second : 0;
}

void QVDataScriptStore::VerifyTextureRegistered() const
{
    // The planet-terrain sets as the editor data holds them: "Terrains"[1 .. "NumTerrains"],
    // each naming up to four textures (a missing name is the empty name, which is reported too).
    const auto sets = mDataScripts.find(QVDataCategory::QV_DATA_PLANET_TERRAINS);
    if (sets == mDataScripts.end())
        return;
    static const char* const kKeys[] = {"Texture", "DetailTexture", "DistantTexture", "VeryDistantTexture"};
    for (const auto& [setName, set] : sets->second)
    {
        const int32_t count = set.GetInt("NumTerrains", 0);
        const QVScriptVar terrains = set.GetTableValue("Terrains");
        for (int32_t i = 1; i <= count; ++i)
        {
            const QVScriptVar terrain = terrains.IsTable() ? terrains.GetTableValue(i) : QVScriptVar();
            for (const char* key : kKeys)
            {
                const QVEnum texture = terrain.IsTable() ? terrain.GetEnum(key, QVEnum()) : QVEnum();
                if (!mrAssetRecords.HasTextureData(texture))
                    QV_REPORT_ERROR("Texture doesn't exist in registry: " + texture.GetString());
            }
        }
    }
}

void QVDataScriptStore::Clear()
{
    mDataScripts.clear();
    mRegisteredDataScripts.clear();
}
