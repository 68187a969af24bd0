/*
 * Converts a persistence profile to and from its table form. The level is a number in memory and a
 * name in the table, so both directions go through the level-name lookup, while the other fields
 * are copied directly.
 */
#include "content/records/QVDataPersistenceProfile.h"

#include "content/registries/QVLODNames.h"
#include "runtime/containers/QVTable.h"

void QVDataPersistenceProfile::Load(const QVTable* inTable)
{
    if (!inTable)
        return;
    mName = inTable->GetEnum("Name", mName);
    // A missing key passes the empty name on, which the lookup turns into level 0.
    mInstantiateLevel = QVGetLODByName(inTable->GetEnum("InstantiateLevel", QVEnum()));
    mPersistInStorage = inTable->GetBool("PersistInStorage", false);
    mStoreOnlyAlive = inTable->GetBool("StoreOnlyAlive", false);
    mExpire = inTable->GetBool("Expire", false);
    mResetPosition = inTable->GetBool("ResetPosition", false);
    mResetTime = inTable->GetFloat("ResetTime", 0.0f);
    mDeleteTime = inTable->GetFloat("DeleteTime", 0.0f);
}

void QVDataPersistenceProfile::Save(QVTable& ioTable) const
{
    ioTable.SetEnum("Name", mName);
    // A level without a name is written as the empty text and therefore comes back as level 0.
    ioTable.SetEnum("InstantiateLevel", QVGetLODName(mInstantiateLevel));
    ioTable.SetBool("PersistInStorage", mPersistInStorage);
    ioTable.SetBool("StoreOnlyAlive", mStoreOnlyAlive);
    ioTable.SetBool("Expire", mExpire);
    ioTable.SetBool("ResetPosition", mResetPosition);
    ioTable.SetFloat("ResetTime", mResetTime);
    ioTable.SetFloat("DeleteTime", mDeleteTime);
}
