#pragma once

#include "content/records/QVDataEquipment.h"
#include "content/records/QVDataFog.h"
#include "content/records/QVDataInventoryItem.h"
#include "content/records/QVDataMaterialType.h"
#include "content/records/QVDataPersistenceProfile.h"
#include "content/records/QVDataPhysicsEffect.h"
#include "content/records/QVDataPlanetTerrains.h"
#include "content/records/QVDataValuesAnim.h"
#include "content/records/QVDataWallPattern.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"

#include <unordered_map>

class QVContentManager;
class QVDataRegistrar;
class QVScriptVar;
class QVTable;

// The content manager's typed records made from the data scripts: wall patterns, fog,
// persistence profiles, physics effects, planet terrain sets, the names of material types and
// forms, and the records of the registered categories ("Equipment", "ValueAnims"). Each registry
// has a lock of its own; the registered categories' records are guarded by the registrar lock,
// which their load and save handlers take. Getters return copies (wall patterns: new references
// to patterns that are replaced, never changed in place).
class QVDataRecordRegistry
{
public:
    // Registers the categories "Equipment" and "ValueAnims" with the registrar, whose handlers
    // then fill the records here.
    // The items' icons are made with the models and palettes of the manager (the process's own
    // without one).
    explicit QVDataRecordRegistry(QVDataRegistrar& ioRegistrar, QVContentManager* ioContent = nullptr);
    QVDataRecordRegistry(const QVDataRecordRegistry&) = delete;
    QVDataRecordRegistry& operator=(const QVDataRecordRegistry&) = delete;

    QVSmartReference<QVDataWallPattern> GetWallPattern(QVEnum inName) const;
    // Loads a new pattern, starting as a copy of the stored one, outside the lock; it then
    // replaces the stored one.
    void SetWallPattern(const QVScriptVar& inTable, QVEnum inName);
    QVDataFog GetFog(QVEnum inName) const;
    void SetFog(const QVTable& inTable, QVEnum inName);
    QVDataPersistenceProfile GetPersistenceProfile(QVEnum inName) const;
    void SetPersistenceProfile(const QVTable& inTable, QVEnum inName);
    QVDataPhysicsEffect GetPhysicsEffect(QVEnum inName) const;
    void SetPhysicsEffect(const QVTable& inTable, QVEnum inName);
    QVDataPlanetTerrains GetPlanetTerrains(QVEnum inName) const;
    void SetPlanetTerrains(const QVScriptVar& inTable, QVEnum inName);
    void SetMaterialType(const QVTable& inTable, QVEnum inName);
    void SetMaterialForm(const QVTable& inTable, QVEnum inName);
    QVEnum GetMaterialType(QVEnum inName) const;
    QVEnum GetMaterialForm(QVEnum inName) const;
    QVDataEquipment GetEquipment(QVEnum inName) const;
    QVDataValuesAnim GetValuesAnim(QVEnum inName) const;
    // Inventory items, under the registrar lock: a copy, or the default record.
    QVDataInventoryItem GetInventoryItem(QVEnum inName) const;
    // Loads the stored record (a new one for a new name) from the table, then has its textures
    // made; all under the registrar lock, which also guards the made grid-texture names.
    void SetInventoryItem(const QVTable& inTable, QVEnum inName);

    // What shut-down empties here: the wall patterns, the fog and the material names, each under
    // its lock. The other records stay.
    void Cleanup();

private:
    // The registrar's lock, which guards the equipment and value-animation records.
    QVMutex& mrRegistrarLock;
    QVContentManager* mpContent;
    std::unordered_map<QVEnum, QVDataEquipment> mEquipment;
    std::unordered_map<QVEnum, QVDataValuesAnim> mValuesAnims;
    std::unordered_map<QVEnum, QVDataInventoryItem> mInventoryItems;

    mutable QVMutex mWallPatternLock;
    std::unordered_map<QVEnum, QVSmartReference<QVDataWallPattern>> mWallPatterns;
    mutable QVMutex mFogLock;
    std::unordered_map<QVEnum, QVDataFog> mFog;
    mutable QVMutex mPersistenceLock;
    std::unordered_map<QVEnum, QVDataPersistenceProfile> mPersistenceProfiles;
    mutable QVMutex mPhysicsEffectLock;
    std::unordered_map<QVEnum, QVDataPhysicsEffect> mPhysicsEffects;
    mutable QVMutex mPlanetTerrainLock;
    std::unordered_map<QVEnum, QVDataPlanetTerrains> mPlanetTerrains;
    // Material lock, for both.
    mutable QVMutex mMaterialLock;
    std::unordered_map<QVEnum, QVDataMaterialType> mMaterialTypes;
    std::unordered_map<QVEnum, QVDataMaterialType> mMaterialForms;
};
