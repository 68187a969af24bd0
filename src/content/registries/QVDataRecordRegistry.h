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
#include "content/registries/QVRecordTable.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"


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

    // The wall pattern of a name, or null.
    QVSmartReference<QVDataWallPattern> GetWallPattern(QVEnum inName) const { return mWallPatterns.Find(inName); }
    // Loads the pattern of the name from the table. A stored pattern is not changed in place:
    // a new one, starting as a copy of the stored one, is loaded outside the lock and then
    // replaces it, so a reader holding the old one never sees it change.
    void SetWallPattern(const QVScriptVar& inTable, QVEnum inName);
    // A copy of the fog of a name, or the default fog (slope 1, everything else 0).
    QVDataFog GetFog(QVEnum inName) const { return mFog.Find(inName); }
    // Finds or creates the fog of the name and loads it from the table.
    void SetFog(const QVTable& inTable, QVEnum inName) { mFog.Load(inName, &inTable); }
    // A copy of the persistence profile of a name, or a default profile.
    QVDataPersistenceProfile GetPersistenceProfile(QVEnum inName) const { return mPersistenceProfiles.Find(inName); }
    void SetPersistenceProfile(const QVTable& inTable, QVEnum inName) { mPersistenceProfiles.Load(inName, &inTable); }
    // A copy of the physics effect of a name, or a new record (radii 5 and 10, shake 0.1, ...).
    QVDataPhysicsEffect GetPhysicsEffect(QVEnum inName) const { return mPhysicsEffects.Find(inName); }
    void SetPhysicsEffect(const QVTable& inTable, QVEnum inName) { mPhysicsEffects.Load(inName, &inTable); }
    // A copy of the planet terrain set of a name, or an empty set with the default scales.
    QVDataPlanetTerrains GetPlanetTerrains(QVEnum inName) const { return mPlanetTerrains.Find(inName); }
    void SetPlanetTerrains(const QVScriptVar& inTable, QVEnum inName) { mPlanetTerrains.Load(inName, inTable); }
    // The material type (form) of the name becomes the table's "Name" (kept when absent).
    void SetMaterialType(const QVTable& inTable, QVEnum inName) { mMaterialTypes.Load(inName, &inTable); }
    void SetMaterialForm(const QVTable& inTable, QVEnum inName) { mMaterialForms.Load(inName, &inTable); }
    // The stored material type (form) name of a name; the empty name when there is none.
    QVEnum GetMaterialType(QVEnum inName) const { return mMaterialTypes.Find(inName).mName; }
    QVEnum GetMaterialForm(QVEnum inName) const { return mMaterialForms.Find(inName).mName; }
    // Copies of the records of the registered categories (under the registrar lock); a default
    // record for a name without one.
    QVDataEquipment GetEquipment(QVEnum inName) const { return mEquipment.Find(inName); }
    QVDataValuesAnim GetValuesAnim(QVEnum inName) const { return mValuesAnims.Find(inName); }
    // A copy of the inventory item record of the name (under the registrar lock); the default
    // record (2 x 2, no empty squares) for a name without one.
    QVDataInventoryItem GetInventoryItem(QVEnum inName) const { return mInventoryItems.Find(inName); }
    // Loads the record of the name from the table and has its icon and grid texture made, both
    // under the registrar lock (the model and palette locks are taken inside it), which also
    // guards the made grid-texture names.
    void SetInventoryItem(const QVTable& inTable, QVEnum inName);

    // What shut-down empties here: the wall patterns, the fog, the material names, the physics
    // effects and the planet terrain sets, each under its lock. The other records stay.
    void Cleanup();

private:
    QVContentManager* mpContent;
    // Guarded by the registrar's lock, which the registrar's handlers take.
    QVRecordTable<QVDataEquipment> mEquipment;
    QVRecordTable<QVDataValuesAnim> mValuesAnims;
    QVRecordTable<QVDataInventoryItem> mInventoryItems;

    QVRecordTable<QVSmartReference<QVDataWallPattern>> mWallPatterns;
    QVRecordTable<QVDataFog> mFog;
    QVRecordTable<QVDataPersistenceProfile> mPersistenceProfiles;
    QVRecordTable<QVDataPhysicsEffect> mPhysicsEffects;
    QVRecordTable<QVDataPlanetTerrains> mPlanetTerrains;
    QVRecordTable<QVDataMaterialType> mMaterialTypes;
    QVRecordTable<QVDataMaterialType> mMaterialForms;
};
