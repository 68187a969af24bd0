#include "content/QVContentManager.h"

// The typed records of the numbered categories 2 to 6 and of the registered categories: each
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

void QVContentManager::SetMaterialType(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mMaterialLock);
    QVEnum& type = mMaterialTypes[inName];
    type = inTable.GetEnum("Name", type);
}

void QVContentManager::SetMaterialForm(const QVTable& inTable, QVEnum inName)
{
    QVScopedLock lock(mMaterialLock);
    QVEnum& form = mMaterialForms[inName];
    form = inTable.GetEnum("Name", form);
}

QVEnum QVContentManager::GetMaterialType(QVEnum inName) const
{
    QVScopedLock lock(mMaterialLock);
    const auto found = mMaterialTypes.find(inName);
    return found != mMaterialTypes.end() ? found->second : QVEnum();
}

QVEnum QVContentManager::GetMaterialForm(QVEnum inName) const
{
    QVScopedLock lock(mMaterialLock);
    const auto found = mMaterialForms.find(inName);
    return found != mMaterialForms.end() ? found->second : QVEnum();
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
