#include "content/QVContentManager.h"

// The typed records of the numbered categories 2 to 7 and 9 and of the registered categories: each
// registry under its own lock, getters returning copies or new references.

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

QVSmartReference<QVDataWallPattern> QVContentManager::GetWallPattern(QVEnum inName) const
{
    QVScopedLock lock(mWallPatternLock);
    const auto found = mWallPatterns.find(inName);
    return found != mWallPatterns.end() ? found->second : nullptr;
}

void QVContentManager::SetWallPattern(const QVScriptVar& inTable, QVEnum inName)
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

QVDataFog QVContentManager::GetFog(QVEnum inName) const
{
    QVScopedLock lock(mFogLock);
    return FindRecord(mFog, inName);
}

void QVContentManager::SetFog(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mFogLock);
    mFog[inName].Load(&inTable);
}

QVDataPersistenceProfile QVContentManager::GetPersistenceProfile(QVEnum inName) const
{
    QVScopedLock lock(mPersistenceLock);
    return FindRecord(mPersistenceProfiles, inName);
}

void QVContentManager::SetPersistenceProfile(const QVTable& inTable, QVEnum inName)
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

void QVContentManager::SetMaterialType(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mMaterialLock);
    mMaterialTypes[inName].Load(&inTable);
}

void QVContentManager::SetMaterialForm(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mMaterialLock);
    mMaterialForms[inName].Load(&inTable);
}

QVEnum QVContentManager::GetMaterialType(QVEnum inName) const
{
    QVScopedLock lock(mMaterialLock);
    return FindMaterialName(mMaterialTypes, inName);
}

QVEnum QVContentManager::GetMaterialForm(QVEnum inName) const
{
    QVScopedLock lock(mMaterialLock);
    return FindMaterialName(mMaterialForms, inName);
}

QVDataEquipment QVContentManager::GetEquipment(QVEnum inName) const
{
    QVScopedLock lock(mRegistrarLock);
    return FindRecord(mEquipment, inName);
}

QVDataValuesAnim QVContentManager::GetValuesAnim(QVEnum inName) const
{
    QVScopedLock lock(mRegistrarLock);
    return FindRecord(mValuesAnims, inName);
}

QVDataPhysicsEffect QVContentManager::GetPhysicsEffect(QVEnum inName) const
{
    QVScopedLock lock(mPhysicsEffectLock);
    return FindRecord(mPhysicsEffects, inName);
}

void QVContentManager::SetPhysicsEffect(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mPhysicsEffectLock);
    mPhysicsEffects[inName].Load(&inTable);
}

QVDataPlanetTerrains QVContentManager::GetPlanetTerrains(QVEnum inName) const
{
    QVScopedLock lock(mPlanetTerrainLock);
    return FindRecord(mPlanetTerrains, inName);
}

void QVContentManager::SetPlanetTerrains(const QVScriptVar& inTable, QVEnum inName)
{
    QVScopedLock lock(mPlanetTerrainLock);
    mPlanetTerrains[inName].Load(inTable);
}
