#include "content/registries/QVDataRecordRegistry.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataRegistrar.h"
#include "runtime/containers/QVTable.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
// A copy of the record filed under the name, or a record at its defaults; call under the
// registry's lock.
template <typename Record>
Record FindRecord(const std::unordered_map<QVEnum, Record>& inRecords, QVEnum inName)
{
    const auto found = inRecords.find(inName);
    return found != inRecords.end() ? found->second : Record();
}
} // namespace

QVDataRecordRegistry::QVDataRecordRegistry(QVDataRegistrar& ioRegistrar, QVContentManager* ioContent)
    : mrRegistrarLock(ioRegistrar.GetRegistrarLock()), mpContent(ioContent)
{
    ioRegistrar.Register(mEquipment);
    ioRegistrar.Register(mValuesAnims);
}

QVSmartReference<QVDataWallPattern> QVDataRecordRegistry::GetWallPattern(QVEnum inName) const
{
    QVScopedLock lock(mWallPatternLock);
    const auto found = mWallPatterns.find(inName);
    return found != mWallPatterns.end() ? found->second : nullptr;
}

void QVDataRecordRegistry::SetWallPattern(const QVScriptVar& inTable, QVEnum inName)
{
    // The new pattern starts as a copy of the stored one, so what Load takes from the current
    // record (the name) is the same as loading in place; it is loaded outside the lock (it may
    // report) and then replaces the stored one.
    QVSmartReference<QVDataWallPattern> pattern;
    {
        QVScopedLock lock(mWallPatternLock);
        const auto found = mWallPatterns.find(inName);
        pattern = found != mWallPatterns.end() && found->second ? new QVDataWallPattern(*found->second)
                                                                : new QVDataWallPattern();
    }
    pattern->Load(inTable);
    QVScopedLock lock(mWallPatternLock);
    mWallPatterns[inName] = pattern;
}

QVDataFog QVDataRecordRegistry::GetFog(QVEnum inName) const
{
    QVScopedLock lock(mFogLock);
    return FindRecord(mFog, inName);
}

void QVDataRecordRegistry::SetFog(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mFogLock);
    mFog[inName].Load(&inTable);
}

QVDataPersistenceProfile QVDataRecordRegistry::GetPersistenceProfile(QVEnum inName) const
{
    QVScopedLock lock(mPersistenceLock);
    return FindRecord(mPersistenceProfiles, inName);
}

void QVDataRecordRegistry::SetPersistenceProfile(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mPersistenceLock);
    mPersistenceProfiles[inName].Load(&inTable);
}

namespace
{
// The name a material record holds, or the empty name when there is none; call under the
// material lock.
QVEnum FindMaterialName(const std::unordered_map<QVEnum, QVDataMaterialType>& inRecords, QVEnum inName)
{
    const auto found = inRecords.find(inName);
    return found != inRecords.end() ? found->second.mName : QVEnum();
}
} // namespace

void QVDataRecordRegistry::SetMaterialType(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mMaterialLock);
    mMaterialTypes[inName].Load(&inTable);
}

void QVDataRecordRegistry::SetMaterialForm(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mMaterialLock);
    mMaterialForms[inName].Load(&inTable);
}

QVEnum QVDataRecordRegistry::GetMaterialType(QVEnum inName) const
{
    QVScopedLock lock(mMaterialLock);
    return FindMaterialName(mMaterialTypes, inName);
}

QVEnum QVDataRecordRegistry::GetMaterialForm(QVEnum inName) const
{
    QVScopedLock lock(mMaterialLock);
    return FindMaterialName(mMaterialForms, inName);
}

QVDataEquipment QVDataRecordRegistry::GetEquipment(QVEnum inName) const
{
    QVScopedLock lock(mrRegistrarLock);
    return FindRecord(mEquipment, inName);
}

QVDataValuesAnim QVDataRecordRegistry::GetValuesAnim(QVEnum inName) const
{
    QVScopedLock lock(mrRegistrarLock);
    return FindRecord(mValuesAnims, inName);
}

QVDataInventoryItem QVDataRecordRegistry::GetInventoryItem(QVEnum inName) const
{
    QVScopedLock lock(mrRegistrarLock);
    return FindRecord(mInventoryItems, inName);
}

void QVDataRecordRegistry::SetInventoryItem(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mrRegistrarLock);
    QVDataInventoryItem& item = mInventoryItems[inName];
    item.Load(&inTable);
    item.PrepareTextures(mpContent ? *mpContent : QVContentManager::Get());
}

QVDataPhysicsEffect QVDataRecordRegistry::GetPhysicsEffect(QVEnum inName) const
{
    QVScopedLock lock(mPhysicsEffectLock);
    return FindRecord(mPhysicsEffects, inName);
}

void QVDataRecordRegistry::SetPhysicsEffect(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mPhysicsEffectLock);
    mPhysicsEffects[inName].Load(&inTable);
}

QVDataPlanetTerrains QVDataRecordRegistry::GetPlanetTerrains(QVEnum inName) const
{
    QVScopedLock lock(mPlanetTerrainLock);
    return FindRecord(mPlanetTerrains, inName);
}

void QVDataRecordRegistry::SetPlanetTerrains(const QVScriptVar& inTable, QVEnum inName)
{
    QVScopedLock lock(mPlanetTerrainLock);
    mPlanetTerrains[inName].Load(inTable);
}

void QVDataRecordRegistry::Cleanup()
{
    {
        QVScopedLock lock(mWallPatternLock);
        mWallPatterns.clear();
    }
    {
        QVScopedLock lock(mFogLock);
        mFog.clear();
    }
    {
        QVScopedLock lock(mMaterialLock);
        mMaterialTypes.clear();
        mMaterialForms.clear();
    }
    {
        QVScopedLock lock(mPhysicsEffectLock);
        mPhysicsEffects.clear();
    }
    QVScopedLock lock(mPlanetTerrainLock);
    mPlanetTerrains.clear();
}
