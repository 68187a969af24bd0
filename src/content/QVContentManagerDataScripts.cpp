#include "content/QVContentManager.h"

#include "content/QVDataCategory.h"
#include "runtime/QVErrorReporter.h"
#include "runtime/QVScript.h"

// The data-script store: the record tables of the content data by category and name, the
// editor data table they come from and go back into, and the counts of the names in it. All
// of it runs on the gameplay thread and takes no lock but the reference-count lock.

namespace
{
// Deeper tables than this are not counted: the editor data is a few levels deep, and the walk
// must stay bounded whatever a script stored.
constexpr int32_t QV_MAX_COUNT_DEPTH = 64;
} // namespace

void QVContentManager::LoadDataScripts(const QVScriptVar& inTable)
{
    if (QVScript* script = GetCurrentScript("LoadDataScripts"))
        LoadDataScripts(inTable, *script);
}

void QVContentManager::LoadDataScripts(const QVScriptVar& inTable, QVScript& ioScript)
{
    // The numbered categories. The records of a category are taken in sorted key order, so a
    // load does not depend on how Lua happens to order the table.
    for (int32_t category = QVDataCategory::QV_DATA_FIRST_NAMED; category <= QVDataCategory::QV_DATA_LAST; ++category)
    {
        const QVScriptVar records = inTable.GetTableValue(QVDataCategory::GetName(category));
        if (!records.IsTable())
            continue;
        records.ForEachPairSorted([this, category](const QVScriptVar&, const QVScriptVar& inRecord) {
            if (inRecord.IsTable())
                SetDataScript(category, inRecord);
        });
    }

    // The registered categories; names the registrar does not know are left alone.
    for (const QVEnum category : GetLoadCategories())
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

void QVContentManager::CountNameReferences(const QVScriptVar& inValue, QVScriptVar& ioAncestors, int32_t inDepth,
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

QVScriptVar QVContentManager::GetAllDataScripts()
{
    QVScript* script = GetCurrentScript("GetAllDataScripts");
    return script ? GetAllDataScripts(*script) : QVScriptVar();
}

QVScriptVar QVContentManager::GetAllDataScripts(QVScript& ioScript) const
{
    QVScriptVar result = ioScript.NewTable();
    if (!result.IsTable())
        return QVScriptVar();
    for (int32_t category = QVDataCategory::QV_DATA_FIRST_NAMED; category <= QVDataCategory::QV_DATA_LAST; ++category)
    {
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

void QVContentManager::SetDataScript(int32_t inCategory, const QVScriptVar& inTable)
{
    const QVEnum name = inTable.GetEnum("Name", QVEnum());
    mDataScripts[inCategory][name] = inTable;
    switch (inCategory)
    {
    case QVDataCategory::QV_DATA_UNNAMED:
    case QVDataCategory::QV_DATA_TILESETS:
        return;
    case QVDataCategory::QV_DATA_WALL_PATTERNS:
        SetWallPattern(inTable, name);
        return;
    case QVDataCategory::QV_DATA_FOG:
        SetFog(inTable, name);
        return;
    case QVDataCategory::QV_DATA_PERSISTENCE_PROFILE:
        SetPersistenceProfile(inTable, name);
        return;
    case QVDataCategory::QV_DATA_MATERIAL_TYPE:
        SetMaterialType(inTable, name);
        return;
    case QVDataCategory::QV_DATA_MATERIAL_FORM:
        SetMaterialForm(inTable, name);
        return;
    case QVDataCategory::QV_DATA_TEXTURES:
        SetTextureData(inTable, name);
        return;
    case QVDataCategory::QV_DATA_SHADER_CACHE:
        SetShaderCacheEntry(inTable, name);
        return;
    case QVDataCategory::QV_DATA_PHYSICS_EFFECTS:
        SetPhysicsEffect(inTable, name);
        return;
    case QVDataCategory::QV_DATA_PLANET_TERRAINS:
        SetPlanetTerrains(inTable, name);
        return;
    case QVDataCategory::QV_DATA_INVENTORY_ITEMS:
        // Tables of this category are kept and written back; the manager has no typed
        // registry for its records yet.
        return;
    default:
        QV_REPORT_ERROR(QVString("QVContentManager::SetDataScript() no handler for category: ") + inCategory);
        return;
    }
}

void QVContentManager::SetRegisteredDataScript(QVEnum inCategory, QVEnum inName, const QVScriptVar& inTable)
{
    mRegisteredDataScripts[inCategory][inName] = inTable;
    const Handler handler = GetLoadHandler(inCategory);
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

void QVContentManager::ClearDataScripts(int32_t inCategory)
{
    mDataScripts[inCategory].clear();
    switch (inCategory)
    {
    case QVDataCategory::QV_DATA_TEXTURES:
    {
        // The registry is rebuilt from the files by the scan that follows.
        QVScopedLock lock(mTextureLock);
        mTextures.clear();
        return;
    }
    case QVDataCategory::QV_DATA_SHADER_CACHE:
    {
        QVScopedLock lock(mShaderCacheLock);
        mShaderCacheEntries.clear();
        return;
    }
    default:
        QV_REPORT_ERROR(QVString("QVContentManager::ClearDataScripts() no handler for category: ") + inCategory);
        return;
    }
}

QVScriptVar QVContentManager::GetDataScript(int32_t inCategory, QVEnum inName) const
{
    const auto category = mDataScripts.find(inCategory);
    if (category == mDataScripts.end())
        return QVScriptVar();
    const auto found = category->second.find(inName);
    return found != category->second.end() ? found->second : QVScriptVar();
}

QVScriptVar QVContentManager::GetRegisteredDataScript(QVEnum inCategory, QVEnum inName)
{
    const TableStore& category = mRegisteredDataScripts[inCategory];
    const auto found = category.find(inName);
    return found != category.end() ? found->second : QVScriptVar();
}

void QVContentManager::GetDataScriptNames(int32_t inCategory, QVArray<QVEnum>& ioNames) const
{
    const auto category = mDataScripts.find(inCategory);
    if (category != mDataScripts.end())
    {
        for (const auto& [name, table] : category->second)
            ioNames.Add(name);
    }
    SortNames(ioNames);
}

void QVContentManager::GetRegisteredDataScriptNames(QVEnum inCategory, QVArray<QVEnum>& ioNames)
{
    for (const auto& [name, table] : mRegisteredDataScripts[inCategory])
        ioNames.Add(name);
    SortNames(ioNames);
}
