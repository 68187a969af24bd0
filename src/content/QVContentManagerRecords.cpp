#include "content/QVContentManager.h"

// The typed records of the numbered categories 2 to 7 and 9 and of the registered categories: each
// registry under its own lock, getters returning copies or new references.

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
    const auto found = mFog.find(inName);
    return found != mFog.end() ? found->second : QVDataFog();
}

void QVContentManager::SetFog(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mFogLock);
    mFog[inName].Load(&inTable);
}

QVDataPersistenceProfile QVContentManager::GetPersistenceProfile(QVEnum inName) const
{
    QVScopedLock lock(mPersistenceLock);
    const auto found = mPersistenceProfiles.find(inName);
    return found != mPersistenceProfiles.end() ? found->second : QVDataPersistenceProfile();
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
    const auto found = mEquipment.find(inName);
    return found != mEquipment.end() ? found->second : QVDataEquipment();
}

QVDataValuesAnim QVContentManager::GetValuesAnim(QVEnum inName) const
{
    QVScopedLock lock(mRegistrarLock);
    const auto found = mValuesAnims.find(inName);
    return found != mValuesAnims.end() ? found->second : QVDataValuesAnim();
}

QVDataPhysicsEffect QVContentManager::GetPhysicsEffect(QVEnum inName) const
{
    QVScopedLock lock(mPhysicsEffectLock);
    const auto found = mPhysicsEffects.find(inName);
    return found != mPhysicsEffects.end() ? found->second : QVDataPhysicsEffect();
}

void QVContentManager::SetPhysicsEffect(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mPhysicsEffectLock);
    mPhysicsEffects[inName].Load(&inTable);
}

QVDataPlanetTerrains QVContentManager::GetPlanetTerrains(QVEnum inName) const
{
    QVScopedLock lock(mPlanetTerrainLock);
    const auto found = mPlanetTerrains.find(inName);
    return found != mPlanetTerrains.end() ? found->second : QVDataPlanetTerrains();
}

void QVContentManager::SetPlanetTerrains(const QVScriptVar& inTable, QVEnum inName)
{
    QVScopedLock lock(mPlanetTerrainLock);
    mPlanetTerrains[inName].Load(inTable);
}
