/*
 * Keeps two lookups of the gameplay context: entities by ID and, for each parent, child IDs by
 * seed. Registering and unregistering change the entity map first and then tell the save and load
 * subsystem, which can therefore already rely on the new state. The entity map holds plain
 * pointers and owns nothing. A parent's seed map is made by the first write and dropped once it is
 * empty.
 */
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVSaveLoadInterface.h"

void QVGameplayContext::RegisterEntity(QVID inID, QVEntity* inEntity)
{
    // A second registration under the same ID replaces the earlier pointer.
    mEntities[inID] = inEntity;
    // The stored-entity side learns of owners of stored children and of entities that came
    // back from storage.
    if (inEntity)
        mrSubsystems.GetSaveLoad().OnEntityRegistered(inID, *inEntity);
}

void QVGameplayContext::UnregisterEntity(QVID inID)
{
    mEntities.erase(inID);
    mrSubsystems.GetSaveLoad().OnEntityUnregistered(inID);
}

QVEntity* QVGameplayContext::FindEntity(QVID inID) const
{
    const auto found = mEntities.find(inID);
    return found == mEntities.end() ? nullptr : found->second;
}

QVID QVGameplayContext::FindSeedEntityID(QVID inParent, uint32_t inSeed) const
{
    // Looked up with find, since operator[] would leave an empty map behind for an unknown parent.
    const auto parent = mSeedIDMapsByParentID.find(inParent);
    if (parent == mSeedIDMapsByParentID.end())
        return QVID::None();
    const auto child = parent->second.find(inSeed);
    return child == parent->second.end() ? QVID::None() : child->second;
}

void QVGameplayContext::SetSeedEntityID(QVID inParent, uint32_t inSeed, QVID inChild)
{
    auto& seeds = mSeedIDMapsByParentID[inParent];
    // Set at each write, as the line above may just have made the map.
    seeds.max_load_factor(1.0f);
    seeds[inSeed] = inChild;
}

void QVGameplayContext::RemoveSeedEntityID(QVID inParent, uint32_t inSeed)
{
    const auto parent = mSeedIDMapsByParentID.find(inParent);
    if (parent == mSeedIDMapsByParentID.end())
        return;
    parent->second.erase(inSeed);
    // A parent never keeps an empty map: a save would write it.
    if (parent->second.empty())
        mSeedIDMapsByParentID.erase(parent);
}

void QVGameplayContext::ReplaceSeedIDMap(QVID inParent, QVSeedIDMap&& ioMap)
{
    // An empty map removes the parent's entry, keeping the rule of RemoveSeedEntityID.
    if (ioMap.empty())
    {
        mSeedIDMapsByParentID.erase(inParent);
        return;
    }
    QVSeedIDMap& seeds = mSeedIDMapsByParentID[inParent];
    seeds = std::move(ioMap);
    // Set after the move, which replaces the table together with its settings.
    seeds.max_load_factor(1.0f);
}

// Counts seeds, not parents: two parents with 3 and 2 seeds give 5.
int32_t QVGameplayContext::GetSeedCount() const
{
    size_t count = 0;
    for (const auto& [parent, seeds] : mSeedIDMapsByParentID)
        count += seeds.size();
    return static_cast<int32_t>(count);
}

void QVGameplayContext::ClearStorage()
{
    mSeedIDMapsByParentID.clear();
    mrSubsystems.GetSaveLoad().ClearStorage();
}
