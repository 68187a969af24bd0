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

// Turns the items in the owner's "EQUIPMENT" grids into abilities: one entry per equipped item,
// which pieces are powered under the energy budget and which are in use, and the stats their
// equipment records add up to. Gameplay thread only.
struct QVPlayerEquipmentComponent : QVComponentHeader
{
    QVPlayerStats mStats;
    QVArray<QVEquipmentEntry> mEntries = QVArray<QVEquipmentEntry>(1);
    bool mDidJustMakeActive = false;
    bool mDidJustMakeInactive = false;
    QVArray<QVID> mActivatedIDs = QVArray<QVID>(1);
    QVArray<QVID> mDeactivatedIDs = QVArray<QVID>(1);

    // Refresh; always succeeds.
    bool Init(QVEntity& ioOwner);
    // The post-update: the stat debug rows, then the just-made flags go false.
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
};

// The stats of the entity's equipment record, or null without one.
QVPlayerStats* QVGetPlayerStats(const QVEntity& inEntity);
