#include "content/registries/QVDataRecordRegistry.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataRegistrar.h"
#include "runtime/containers/QVTable.h"
#include "runtime/script/QVScriptVar.h"

QVDataRecordRegistry::QVDataRecordRegistry(QVDataRegistrar& ioRegistrar, QVContentManager* ioContent)
    : mpContent(ioContent)
    , mEquipment(ioRegistrar.GetRegistrarLock())
    , mValuesAnims(ioRegistrar.GetRegistrarLock())
    , mInventoryItems(ioRegistrar.GetRegistrarLock())
{
    ioRegistrar.Register(mEquipment.GetRecords());
    ioRegistrar.Register(mValuesAnims.GetRecords());
}

void QVDataRecordRegistry::SetWallPattern(const QVScriptVar& inTable, QVEnum inName)
{
    // The new pattern starts as a copy of the stored one, so what Load takes from the current
    // record (the name) is the same as loading in place; it is loaded outside the lock (it may
    // report) and then replaces the stored one.
    const QVSmartReference<QVDataWallPattern> stored = mWallPatterns.Find(inName);
    QVSmartReference<QVDataWallPattern> pattern(stored ? new QVDataWallPattern(*stored) : new QVDataWallPattern());
    pattern->Load(inTable);
    mWallPatterns.Set(inName, pattern);
}

void QVDataRecordRegistry::SetInventoryItem(const QVTable& inTable, QVEnum inName)
{
    mInventoryItems.Change(inName, [&](QVDataInventoryItem& ioItem) {
        ioItem.Load(&inTable);
        ioItem.PrepareTextures(mpContent ? *mpContent : QVContentManager::Get());
    });
}

void QVDataRecordRegistry::Cleanup()
{
    mWallPatterns.Clear();
    mFog.Clear();
    mMaterialTypes.Clear();
    mMaterialForms.Clear();
    mPhysicsEffects.Clear();
    mPlanetTerrains.Clear();
}
