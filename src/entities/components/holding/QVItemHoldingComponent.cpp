/*
 * Keeps each slot's requested pair (mHeldType, mHeldItemID) apart from its shown pair (mShownType,
 * mShownID) and brings the world from the second to the first. Validate only drops requests,
 * SetHeldItem writes one, and Apply then compares the pairs, marks stale entities for destruction,
 * makes new ones and records them. Init has to run before Decode, which fills slots by name and
 * adds none. Apply can move the record it runs on, so the methods that call it do so as their last
 * step.
 */
#include "entities/components/holding/QVItemHoldingComponent.h"

#include "entities/components/QVComponentLookup.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/components/inventory/QVInventoryComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>

bool QVItemHoldingComponent::Init(QVEntity& ioOwner)
{
    mSlots.Reset();
    const QVScriptVar data = ioOwner.GetScript().GetTableValue("HoldingData");
    // Without the table there are no slots, so Apply makes nothing and SetHeldItem reports
    // whatever name it is given.
    if (!data.IsTable())
        return true;
    data.ForEachPair([this](const QVScriptVar&, const QVScriptVar& inValue) {
        if (!inValue.IsTable())
            return;
        QVHoldingSlot& slot = mSlots.AddDefault();
        slot.mSlotName = inValue.GetEnum("SlotName", QVEnum());
        slot.mParent = inValue.GetEnum("Parent", QVEnum());
        slot.mOffset = inValue.GetVector("Offset", QVVector(0.0f, 0.0f, 0.0f), true);
        slot.mMirrored = inValue.GetBool("Mirrored", false);
    });
    return true;
}

void QVItemHoldingComponent::Update(QVEntity& ioOwner, float)
{
    // Validate goes first, so an item that lost its equipment entry has its entity marked for
    // destruction in the same update.
    Validate(ioOwner);
    Apply(ioOwner);
}

void QVItemHoldingComponent::PostUpdate(QVEntity& ioOwner, float inSeconds)
{
    Update(ioOwner, inSeconds);
}

void QVItemHoldingComponent::Validate(QVEntity& ioOwner)
{
    // An owner without player equipment has nothing to check against, so its requests stand as
    // they were set.
    const QVPlayerEquipmentComponent* equipment = QVFindComponent<QVPlayerEquipmentComponent>(ioOwner);
    if (!equipment)
        return;
    const QVInventoryComponent* inventory = QVFindComponent<QVInventoryComponent>(ioOwner);
    for (QVHoldingSlot& slot : mSlots)
    {
        // A request stands while an equipment entry still stands for that item of that class,
        // powered or not.
        const bool matches = std::any_of(equipment->mEntries.begin(), equipment->mEntries.end(),
                                         [&](const QVEquipmentEntry& inEntry) {
                                             if (inEntry.mID != slot.mHeldItemID)
                                                 return false;
                                             const QVInventoryItem* item =
                                                 QVPlayerEquipmentComponent::FindItem(inventory, inEntry.mID);
                                             return item && item->mType == slot.mHeldType;
                                         });
        if (!matches)
        {
            // Only the request is dropped. The shown pair must stay, as Apply needs mShownID to
            // find the entity it has to remove.
            slot.mHeldType = QVEnum();
            slot.mHeldItemID = QVID::None();
        }
    }
}

void QVItemHoldingComponent::Apply(QVEntity& ioOwner)
{
    // Creating a held entity may add records to the sets and move this one: the record is
    // looked up again after every creation (a record outside a store stays where it is).
    const bool inStore = QVFindComponent<QVItemHoldingComponent>(ioOwner) == this;
    QVItemHoldingComponent* self = this;
    for (int32_t i = 0; self && i < self->mSlots.GetCount(); ++i)
    {
        QVHoldingSlot* slot = &self->mSlots[i];
        QVEntity* shown = slot->mShownID.IsValid() ? ioOwner.GetHost().FindEntity(slot->mShownID) : nullptr;
        if (slot->mHeldType.IsEmpty() || shown)
        {
            if (slot->mHeldType == slot->mShownType && slot->mHeldItemID == slot->mShownID)
                continue;
            // With item 5 shown and item 8 wanted, 5 is marked here and the same pass goes on to
            // make 8. If only the class changes, the identifier is still 5, and the slot waits
            // below for as long as the old entity can be found.
            if (shown)
                shown->MarkForDestruction();
            // Nothing is shown any more, also when the entity went by other means.
            slot->mShownType = QVEnum();
            slot->mShownID = QVID::None();
        }
        if (slot->mHeldType.IsEmpty())
            continue;
        // An entity already carrying the item's identifier is either on its way out (the new
        // one is made once it is gone, so two entities never share an identifier) or the held
        // entity itself, restored with its owner: that one is shown again.
        if (QVEntity* existing =
                slot->mHeldItemID.IsValid() ? ioOwner.GetHost().FindEntity(slot->mHeldItemID) : nullptr)
        {
            if (!existing->IsMarkedForDestruction())
            {
                // Recording the entity lets FindShownEntity return it and lets a later change of
                // request remove it.
                slot->mShownType = slot->mHeldType;
                slot->mShownID = slot->mHeldItemID;
            }
            continue;
        }
        const QVScriptVar classTable = ioOwner.GetHost().GetClassTable(slot->mHeldType.GetString());
        if (!classTable.IsTable())
            continue;
        QVVector location = classTable.GetVector("PlayerHoldLocation", QVVector(0.0f, 0.0f, 0.0f), true);
        QVVector rotation = classTable.GetVector("PlayerHoldRotation", QVVector(0.0f, 0.0f, 0.0f), true);
        if (slot->mMirrored)
        {
            // Mirrored in x: a location of (0.2, 0.5, 0.1) becomes (-0.2, 0.5, 0.1), and a
            // rotation of (0.3, 0.1, 0.2) becomes (-0.3, 0.1, -0.2). The slot's mOffset is added
            // afterwards and keeps its sign.
            location.x = -location.x;
            rotation.x = -rotation.x;
            rotation.z = -rotation.z;
        }
        const QVVector position = slot->mOffset + location;
        QVEntity* parent = &ioOwner;
        if (!slot->mParent.IsEmpty())
        {
            QVObject* node = ioOwner.FindNamed(slot->mParent);
            parent = node ? node->AsEntity() : nullptr;
            if (!parent)
                continue; // the model lacks the node (yet): tried again next time
        }
        const QVScriptVar instance = classTable.CallMethod("New");
        if (!instance.IsTable())
            continue;
        QVScriptVar placed = instance;
        placed.SetVector("Position", position);
        placed.SetVector("Rotation", rotation);
        // Copied because slot may dangle once the child is added.
        const QVEnum heldType = slot->mHeldType;
        const QVID heldID = slot->mHeldItemID;
        QVEntity* child = parent->AddEntityChildWithID(instance, heldID);
        if (inStore)
            self = QVFindComponent<QVItemHoldingComponent>(ioOwner);
        // After a failed creation the request stands, and the next Apply tries again.
        if (!self || !child || i >= self->mSlots.GetCount())
            continue;
        slot = &self->mSlots[i];
        slot->mShownType = heldType;
        slot->mShownID = heldID.IsValid() ? heldID : child->GetID();
        // A request without an identifier takes over the one the new entity got. If it stayed
        // None, the pairs would differ, and the next Apply would destroy the entity and make
        // another.
        if (!heldID.IsValid())
            slot->mHeldItemID = slot->mShownID;
    }
}

// The first slot of the name wins. The pointer leads into mSlots and is good only until the array
// or the record changes.
QVHoldingSlot* QVItemHoldingComponent::FindSlot(QVEnum inSlotName)
{
    for (QVHoldingSlot& slot : mSlots)
    {
        if (slot.mSlotName == inSlotName)
            return &slot;
    }
    return nullptr;
}

const QVHoldingSlot* QVItemHoldingComponent::FindSlot(QVEnum inSlotName) const
{
    for (const QVHoldingSlot& slot : mSlots)
    {
        if (slot.mSlotName == inSlotName)
            return &slot;
    }
    return nullptr;
}

bool QVItemHoldingComponent::HasSlot(QVEnum inSlotName) const
{
    return FindSlot(inSlotName) != nullptr;
}

QVEntity* QVItemHoldingComponent::FindShownEntity(QVEnum inSlotName) const
{
    const QVHoldingSlot* slot = FindSlot(inSlotName);
    if (!slot || !slot->mShownID.IsValid())
        return nullptr;
    // Null as well when the entity has gone since the last Apply, as the identifier is kept until
    // then.
    return GetHost().FindEntity(slot->mShownID);
}

void QVItemHoldingComponent::SetHeldItem(QVEntity& ioOwner, QVEnum inHeldType, QVEnum inSlotName, QVID inID)
{
    if (QVHoldingSlot* slot = FindSlot(inSlotName))
    {
        // An unchanged class with identifier 0 keeps the identifier it has.
        if (slot->mHeldType != inHeldType || inID.IsValid())
            slot->mHeldItemID = inID;
        // Written after the test above, which needs the old class. Going from class A with item 9
        // to class B without an identifier, the request becomes B with None, and Apply fills in
        // the identifier of the entity it makes.
        slot->mHeldType = inHeldType;
    }
    else
    {
        QVReportError("QVItemHoldingComponent", static_cast<uint32_t>(__LINE__),
                      QVString("Cannot find holding slot: ") + inSlotName.GetString());
    }
    Apply(ioOwner);
}

void QVItemHoldingComponent::Encode(QVEntity&, QVTable& ioTable, const QVEncodeContext&) const
{
    for (const QVHoldingSlot& slot : mSlots)
    {
        // The shown pair is saved, not the request, so a slot that has shown nothing yet writes no
        // entry.
        if (slot.mShownType.IsEmpty() && !slot.mShownID.IsValid())
            continue;
        const QVSmartReference<QVSLTable> saved(QVSLTable::TakeFromPool());
        saved->SetString("HeldType", slot.mShownType.GetString());
        saved->SetID("HeldItemID", slot.mShownID);
        ioTable.SetTable(slot.mSlotName.c_str(), saved.Get());
    }
}

void QVItemHoldingComponent::Decode(QVEntity&, const QVTable& inTable)
{
    // What was shown is asked for again: the next Apply finds the entity restored with the
    // owner, or makes it again with the saved identifier.
    inTable.ForEach([this](const QVSLAtom& inKey, const QVSLAtom& inValue) {
        if (inKey.GetType() != QVSL_ATOM_STRING || inValue.GetType() != QVSL_ATOM_TABLE)
            return;
        QVHoldingSlot* slot = FindSlot(QVEnum(inKey.GetString()));
        const QVSLTable* saved = inValue.GetTable();
        if (!slot || !saved)
            return;
        slot->mHeldType = saved->GetEnum("HeldType", QVEnum());
        // With both pairs equal, Apply leaves a restored entity as it is; if none is found, the
        // slot counts as wanted with nothing shown. Validate may still drop the request first when
        // no equipment entry matches it.
        slot->mShownType = slot->mHeldType;
        slot->mHeldItemID = saved->GetID("HeldItemID", QVID::None());
        slot->mShownID = slot->mHeldItemID;
    });
}
