#pragma once

#include "entities/components/QVComponentSet.h"
#include "entities/components/holding/QVHoldingSlot.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

class QVEntity;
class QVTable;
struct QVEncodeContext;

// Shows in the world the equipment the owner uses: for each holding slot, an entity of the held
// item's class under a named node of the owner, sharing the item's identifier. Gameplay thread
// only.
struct QVItemHoldingComponent : QVComponentHeader
{
    QVArray<QVHoldingSlot> mSlots = QVArray<QVHoldingSlot>(1);

    // Reads the slots from the owner's "HoldingData"; always succeeds.
    bool Init(QVEntity& ioOwner);
    // The post-update phase runs the set's update form, which calls this: Validate, then Apply.
    void Update(QVEntity& ioOwner, float inSeconds);
    // The same step under its phase's name.
    void PostUpdate(QVEntity& ioOwner, float inSeconds);
    void Encode(QVEntity& ioOwner, QVTable& ioTable, const QVEncodeContext& inContext) const;
    void Decode(QVEntity& ioOwner, const QVTable& inTable);

    // Slots whose request no equipment entry matches hold nothing.
    void Validate(QVEntity& ioOwner);
    // Removes shown entities that no longer match and creates the requested ones.
    void Apply(QVEntity& ioOwner);
    bool HasSlot(QVEnum inSlotName) const;
    // The entity shown in the slot, or null.
    QVEntity* FindShownEntity(QVEnum inSlotName) const;
    // Sets what the slot should hold, then Apply; reports an unknown slot.
    void SetHeldItem(QVEntity& ioOwner, QVEnum inHeldType, QVEnum inSlotName, QVID inID);
    // The slot of the name, or null.
    QVHoldingSlot* FindSlot(QVEnum inSlotName);
    const QVHoldingSlot* FindSlot(QVEnum inSlotName) const;
};
