#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdint>
#include <unordered_map>

class QVAssetRecordRegistry;
class QVDataRecordRegistry;
class QVDataRegistrar;
class QVScript;

// The content manager's data-script store: the record tables of the content data by category
// and name, as the editor data table holds them, for the numbered categories (QVDataCategory)
// and the registered ones (QVDataRegistrar). A stored table feeds its category's typed registry
// (the data records, the asset records, or the registrar's load handler). The store also counts
// how often each name occurs in the editor data tables loaded.
//
// The stores have no lock: they are used from the gameplay thread only. The name counts are
// behind the reference-count lock.
class QVDataScriptStore
{
public:
    QVDataScriptStore(const QVDataRegistrar& inRegistrar, QVDataRecordRegistry& ioRecords,
                      QVAssetRecordRegistry& ioAssetRecords);
    QVDataScriptStore(const QVDataScriptStore&) = delete;
    QVDataScriptStore& operator=(const QVDataScriptStore&) = delete;

    // Loads a whole editor data table (working tables in inScript's state), counts its names
    // and reports the terrain textures that have no texture record.
    void LoadDataScripts(const QVScriptVar& inTable, QVScript& ioScript);
    // A new editor data table built from the stores, in inScript's state.
    QVScriptVar GetAllDataScripts(QVScript& ioScript) const;
    // Stores the table under its "Name" and feeds the category's typed registry.
    void SetDataScript(int32_t inCategory, const QVScriptVar& inTable);
    // Stores the table under the name without feeding any registry.
    void StoreDataScript(int32_t inCategory, QVEnum inName, const QVScriptVar& inTable);
    void SetRegisteredDataScript(QVEnum inCategory, QVEnum inName, const QVScriptVar& inTable);
    // Empties a numbered category's tables and, for textures and shader cache, their records.
    void ClearDataScripts(int32_t inCategory);
    QVScriptVar GetDataScript(int32_t inCategory, QVEnum inName) const;
    QVScriptVar GetRegisteredDataScript(QVEnum inCategory, QVEnum inName);
    // Append the names, then sort the whole array by the lower-cased texts.
    void GetDataScriptNames(int32_t inCategory, QVArray<QVEnum>& ioNames) const;
    void GetRegisteredDataScriptNames(QVEnum inCategory, QVArray<QVEnum>& ioNames);

    int32_t GetNameReferenceCount(QVEnum inName) const;

    // Empties both stores; the name counts stay.
    void Clear();

private:
    // Name -> stored script table.
    using TableStore = std::unordered_map<QVEnum, QVScriptVar>;

    // Adds the occurrences of text values under inValue to ioCounts; tables on the way down
    // (ioAncestors) are not entered again, so a table holding itself is walked once.
    static void CountNameReferences(const QVScriptVar& inValue, QVScriptVar& ioAncestors, int32_t inDepth,
                                    std::unordered_map<QVEnum, int32_t>& ioCounts);
    // Sorts names by their lower-cased texts.
    static void SortNames(QVArray<QVEnum>& ioNames);
    // Reports every terrain texture name of the stored planet-terrain sets that has no texture
    // record.
    void VerifyTextureRegistered() const;

    const QVDataRegistrar& mrRegistrar;
    QVDataRecordRegistry& mrRecords;
    QVAssetRecordRegistry& mrAssetRecords;

    std::unordered_map<int32_t, TableStore> mDataScripts;
    std::unordered_map<QVEnum, TableStore> mRegisteredDataScripts;

    mutable QVMutex mReferenceCountLock;
    std::unordered_map<QVEnum, int32_t> mNameReferenceCounts;
};
