#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVTable;

// How entities of a kind persist around the player (the "PersistenceProfile" data category):
// from which lifecycle level a stored entity is instantiated again, whether it is kept in
// storage when unloaded (only while alive, if so asked), and whether and when it expires,
// returns to its position or is deleted. The registry holds profiles by value.
class QVDataPersistenceProfile : public QVRefObject
{
public:
    // Reads the eight keys. Unlike most records every key but "Name" has a fixed default, so a
    // table that leaves a key out resets that field: "InstantiateLevel" (a level name, see
    // QVLODNames.h; any other text is level 0), the four flags (false) and the two times (0).
    void Load(const QVTable* inTable);
    // Writes "Name" and "InstantiateLevel" as texts (the empty text for level 0 and for levels
    // without a name), the flags as booleans and the times as numbers.
    void Save(QVTable& ioTable) const;

    QVEnum mName;
    // Lifecycle level 0 to 8.
    int32_t mInstantiateLevel = 0;
    bool mPersistInStorage = false;
    bool mStoreOnlyAlive = false;
    bool mExpire = false;
    bool mResetPosition = false;
    // Seconds.
    float mResetTime = 0.0f;
    float mDeleteTime = 0.0f;
};
