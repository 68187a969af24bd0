#pragma once

#include "entities/components/QVComponentSet.h"
#include "entities/components/equipment/QVEquipmentEntry.h"
#include "entities/components/equipment/QVPlayerStats.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

class QVEntity;
class QVTable;
struct QVEncodeContext;
struct QVInventoryComponent;
struct QVInventoryItem;

// Turns the items in the owner's "EQUIPMENT" grids into abilities: one entry per equipped item,
// which pieces are powered under the energy budget and which are in use, and the stats their
// equipment records add up to. Gameplay thread only.
struct QVPlayerEquipmentComponent : QVComponentHeader
{
    // The most entries (and room) a saved list may ask for; a save asking more is damaged.
    static constexpr int32_t QV_MAX_SAVED_ENTRIES = 4096;

    QVPlayerStats mStats;
    QVArray<QVEquipmentEntry> mEntries = QVArray<QVEquipmentEntry>(1);
    bool mDidJustMakeActive = false;
    bool mDidJustMakeInactive = false;
    QVArray<QVID> mActivatedIDs = QVArray<QVID>(1);
    QVArray<QVID> mDeactivatedIDs = QVArray<QVID>(1);

    // Refresh; always succeeds.
    bool Init(QVEntity& ioOwner);
    // The post-update phase runs the set's update form, which calls this: the stat debug rows,
    // then the just-made flags go false.
    void Update(QVEntity& ioOwner, float inSeconds);
    // The same step under its phase's name.
    void PostUpdate(QVEntity& ioOwner, float inSeconds);
    void Encode(QVEntity& ioOwner, QVTable& ioTable, const QVEncodeContext& inContext) const;
    void Decode(QVEntity& ioOwner, const QVTable& inTable);

    // Entries follow the owner's equipped items, then Recompute.
    void Refresh(QVEntity& ioOwner);
    // Powers pieces under the energy budget and sums the stats, until nothing changes.
    void Recompute();
    // Every entry's equipment record copied again from its item's class.
    void RefillData(QVEntity& ioOwner);
    // Selects (or toggles) a piece of a grid type; id 0 empties that grid type's holding slot.
    void UseEquipment(QVEntity& ioOwner, QVID inID, QVEnum inGridType);

    // --- queries (the script class's methods) ---
    // Active of the first entry with the identifier; false without one.
    bool IsEquipmentActive(QVID inID) const;
    // Whether an Active entry's item (of the owner's inventory) has that class name.
    bool IsEquipmentTypeActive(const QVEntity& inOwner, QVEnum inItemType) const;
    // Whether an entry in use has an item of that class name.
    bool IsUsingEquipmentType(const QVEntity& inOwner, QVEnum inItemType) const;
    // The last entry in use, not togglable, whose item lies on that grid type; none when none.
    QVID GetUsedEquipmentID(const QVEntity& inOwner, QVEnum inGridType) const;
    // The first entry with the identifier, or null.
    const QVEquipmentEntry* FindEntry(QVID inID) const;

    // The item an entry stands for: the last item of the inventory with the identifier, or
    // null (also without an inventory).
    static const QVInventoryItem* FindItem(const QVInventoryComponent* inInventory, QVID inID);
};

// The stats of the entity's equipment record, or null without one.
QVPlayerStats* QVGetPlayerStats(const QVEntity& inEntity);
