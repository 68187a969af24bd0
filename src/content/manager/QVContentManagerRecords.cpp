// QVContentManager: the typed records of the numbered categories 2 to 7 and 9 and of the
// registered categories.

#include "content/manager/QVContentManager.h"

// Wall patterns are handed out by counted reference, while fog, persistence profiles and the other
// record structs below come back by value.
QVSmartReference<QVDataWallPattern> QVContentManager::GetWallPattern(QVEnum inName) const
{
    return mRecords.GetWallPattern(inName);
}

// Takes a QVScriptVar, as SetPlanetTerrains does; the other setters here take a QVTable.
void QVContentManager::SetWallPattern(const QVScriptVar& inTable, QVEnum inName)
{
    mRecords.SetWallPattern(inTable, inName);
}

// Returned by value: assigning to a member of the result does not change the stored record, so a
// change has to go through SetFog.
QVDataFog QVContentManager::GetFog(QVEnum inName) const
{
    return mRecords.GetFog(inName);
}

// The table comes first and the name second, as in the other setters here. SetInteriorTileset and
// SetPalette take the name first.
void QVContentManager::SetFog(const QVTable& inTable, QVEnum inName)
{
    mRecords.SetFog(inTable, inName);
}

QVDataPersistenceProfile QVContentManager::GetPersistenceProfile(QVEnum inName) const
{
    return mRecords.GetPersistenceProfile(inName);
}

void QVContentManager::SetPersistenceProfile(const QVTable& inTable, QVEnum inName)
{
    mRecords.SetPersistenceProfile(inTable, inName);
}

void QVContentManager::SetMaterialType(const QVTable& inTable, QVEnum inName)
{
    mRecords.SetMaterialType(inTable, inName);
}

void QVContentManager::SetMaterialForm(const QVTable& inTable, QVEnum inName)
{
    mRecords.SetMaterialForm(inTable, inName);
}

// The answer is itself a QVEnum, not a record struct; GetMaterialForm works the same way.
QVEnum QVContentManager::GetMaterialType(QVEnum inName) const
{
    return mRecords.GetMaterialType(inName);
}

QVEnum QVContentManager::GetMaterialForm(QVEnum inName) const
{
    return mRecords.GetMaterialForm(inName);
}

QVDataEquipment QVContentManager::GetEquipment(QVEnum inName) const
{
    return mRecords.GetEquipment(inName);
}

QVDataInventoryItem QVContentManager::GetInventoryItem(QVEnum inName) const
{
    return mRecords.GetInventoryItem(inName);
}

void QVContentManager::SetInventoryItem(const QVTable& inTable, QVEnum inName)
{
    mRecords.SetInventoryItem(inTable, inName);
}

QVDataValuesAnim QVContentManager::GetValuesAnim(QVEnum inName) const
{
    return mRecords.GetValuesAnim(inName);
}

QVDataPhysicsEffect QVContentManager::GetPhysicsEffect(QVEnum inName) const
{
    return mRecords.GetPhysicsEffect(inName);
}

void QVContentManager::SetPhysicsEffect(const QVTable& inTable, QVEnum inName)
{
    mRecords.SetPhysicsEffect(inTable, inName);
}

// Comes back by value like the fog, although its setter takes a QVScriptVar and not a QVTable.
QVDataPlanetTerrains QVContentManager::GetPlanetTerrains(QVEnum inName) const
{
    return mRecords.GetPlanetTerrains(inName);
}

void QVContentManager::SetPlanetTerrains(const QVScriptVar& inTable, QVEnum inName)
{
    mRecords.SetPlanetTerrains(inTable, inName);
}
