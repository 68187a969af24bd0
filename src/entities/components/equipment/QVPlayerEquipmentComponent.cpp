/*
 * Keeps one entry per equipped inventory item, decides which entries have power and adds up the
 * stats of those that are powered and in use. Init and UseEquipment go through Refresh, which
 * matches the entries to the inventory and then calls Recompute; Decode rebuilds the entries from
 * a save, refills their records and calls Recompute directly. The two just-made flags are raised
 * by Refresh and lowered by Update, so they must be read between the two.
 */
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"

#include "entities/components/QVComponentLookup.h"
#include "entities/components/holding/QVItemHoldingComponent.h"
#include "entities/components/inventory/QVInventoryComponent.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVContext.h"

#include <algorithm>

namespace
{
const QVEnum& EquipmentCategory()
{
    static const QVEnum sName("EQUIPMENT");
    return sName;
}

// An item that counts as equipment: in the "EQUIPMENT" category and placed on a cell (an item
// that fitted nowhere is carried but not worn).
bool IsEquipped(const QVInventoryItem& inItem)
{
    return inItem.mPlaced && inItem.mCategory == EquipmentCategory();
}

// A request for the holding component, made once the entries are settled.
struct HoldRequest
{
    // Type and identifier are copied, so a request does not lean on an inventory pointer while
    // holding an item creates entities.
    QVEnum mType;
    QVID mID = QVID::None();
};

// The stat debug rows, in their order.
struct StatRow
{
    const char* mpName;
    float QVPlayerStats::*mpField;
};
// Update walks this table through the member pointers, so a new row here is all another float stat
// needs to be shown.
constexpr StatRow QV_STAT_ROWS[] = {
    {"Stat JumpLevel", &QVPlayerStats::mJumpLevel},
    {"Stat JetPackLevel", &QVPlayerStats::mJetPackLevel},
    {"Stat SpeedMult", &QVPlayerStats::mSpeedMult},
    {"Stat HealthRegenMult", &QVPlayerStats::mHealthRegenMult},
    {"Stat DamageMult", &QVPlayerStats::mDamageMult},
    {"Stat CPULevel", &QVPlayerStats::mCPULevel},
    {"Stat MemoryUsage", &QVPlayerStats::mMemoryUsage},
    {"Stat MemoryCapacity", &QVPlayerStats::mMemoryCapacity},
    {"Stat EnergyCapacity", &QVPlayerStats::mEnergyCapacity},
};
} // namespace

const QVInventoryItem* QVPlayerEquipmentComponent::FindItem(const QVInventoryComponent* inInventory, QVID inID)
{
    return inInventory ? inInventory->FindLastItem(inID) : nullptr;
}

bool QVPlayerEquipmentComponent::Init(QVEntity& ioOwner)
{
    Refresh(ioOwner);
    return true;
}

// The rows depend on debug info being on, but the flags are lowered on every call.
void QVPlayerEquipmentComponent::Update(QVEntity&, float)
{
    QVContext* context = QVContext::GetCurrentContext();
    if (context && context->IsDebugInfoOn())
    {
        for (const StatRow& row : QV_STAT_ROWS)
            context->SetDebugInfo(row.mpName, static_cast<double>(mStats.*row.mpField));
    }
    // Raised by the frame's refreshes, readable until the end of this post-update.
    mDidJustMakeActive = false;
    mDidJustMakeInactive = false;
}

void QVPlayerEquipmentComponent::PostUpdate(QVEntity& ioOwner, float inSeconds)
{
    Update(ioOwner, inSeconds);
}

// Without an inventory everything stays as it was, including the entries, the stats and the
// identifier lists. Otherwise entries are added, then dropped, then powered, so a piece that has
// left no longer counts towards the budget.
void QVPlayerEquipmentComponent::Refresh(QVEntity& ioOwner)
{
    const QVInventoryComponent* inventory = QVFindComponent<QVInventoryComponent>(ioOwner);
    if (!inventory)
        return;
    // New equipment, in the inventory's order: a togglable piece starts switched on.
    for (const QVInventoryItem& item : inventory->mItems)
    {
        // The entry check makes a repeated refresh harmless: a known piece keeps its power and use
        // state, and two items sharing an identifier get one entry.
        if (!IsEquipped(item) || FindEntry(item.mID))
            continue;
        QVEquipmentEntry& entry = mEntries.AddDefault();
        entry.mID = item.mID;
        // Starts without power so that Recompute makes the switch and lists the identifier as
        // activated.
        entry.mActive = 0;
        entry.mData = QVGetEquipmentData(item.mType);
        // A piece that is not togglable starts out of use and adds no stats until UseEquipment
        // selects it.
        entry.mCurrentlyUsing = entry.mData.mTogglable;
    }
    // Entries whose item left the equipment or the inventory go.
    for (int32_t i = mEntries.GetCount() - 1; i >= 0; --i)
    {
        const QVInventoryItem* item = FindItem(inventory, mEntries[i].mID);
        if (!item || !IsEquipped(*item))
            mEntries.RemoveAt(i);
    }
    // Recompute only edits these lists, so they are emptied first to describe this refresh alone.
    // The flags below are only raised, so they gather over several refreshes before the next
    // Update.
    mActivatedIDs.Reset();
    mDeactivatedIDs.Reset();
    Recompute();
    if (!mActivatedIDs.IsEmpty())
        mDidJustMakeActive = true;
    if (!mDeactivatedIDs.IsEmpty())
        mDidJustMakeInactive = true;
}

// Repeats until a pass switches nothing, because a piece switched on during a pass is missing from
// that pass's sums. Take pieces of +10, -6 and -6, all in use and unpowered, with a starting
// capacity of 0. The first pass powers only the +10. The second powers the first -6, leaving 4,
// which is too little for the other. The third changes nothing and ends with a capacity of 4.
void QVPlayerEquipmentComponent::Recompute()
{
    bool changed = true;
    while (changed)
    {
        changed = false;
        mStats = QVPlayerStats();
        // Both conditions are needed: a powered piece that is not in use adds nothing, and neither
        // does a selected one without power.
        for (const QVEquipmentEntry& entry : mEntries)
        {
            if (entry.mActive == 1 && entry.mCurrentlyUsing)
                entry.mData.AddTo(mStats);
        }
        // A piece with a negative capacity consumes what the pieces before it left.
        for (QVEquipmentEntry& entry : mEntries)
        {
            const float capacity = entry.mData.mEnergyCapacity;
            // A piece that needs no energy can always have power. For the others the entry order
            // is the priority, since earlier consumers have already reduced the remaining
            // capacity.
            const bool affordable = capacity >= 0.0f || -capacity <= mStats.mEnergyCapacity;
            if (entry.mActive == 0 && affordable)
            {
                // An identifier may switch twice within one run as the budget changes; taking it
                // out of the opposite list leaves it only under its latest switch.
                mDeactivatedIDs.Remove(entry.mID);
                mActivatedIDs.Add(entry.mID);
                entry.mActive = 1;
                changed = true;
            }
            else if (entry.mActive == 1 && !affordable)
            {
                mActivatedIDs.Remove(entry.mID);
                mDeactivatedIDs.Add(entry.mID);
                entry.mActive = 0;
                changed = true;
            }
            // Only a piece in use is charged, so an idle consumer can be powered without lowering
            // the budget. What remains here is the capacity the energy pool takes over.
            if (entry.mActive == 1 && entry.mCurrentlyUsing && capacity < 0.0f)
                mStats.mEnergyCapacity += capacity;
        }
    }
}

// Records are not saved with the entries, so Decode needs this before Recompute reads their
// capacities. An entry without a matching item keeps the record it has.
void QVPlayerEquipmentComponent::RefillData(QVEntity& ioOwner)
{
    const QVInventoryComponent* inventory = QVFindComponent<QVInventoryComponent>(ioOwner);
    if (!inventory)
        return;
    for (const QVInventoryItem& item : inventory->mItems)
    {
        // Placement is not checked here; dropping entries of unplaced items is left to Refresh.
        if (item.mCategory != EquipmentCategory())
            continue;
        for (QVEquipmentEntry& entry : mEntries)
        {
            if (entry.mID == item.mID)
            {
                entry.mData = QVGetEquipmentData(item.mType);
                break;
            }
        }
    }
}

void QVPlayerEquipmentComponent::UseEquipment(QVEntity& ioOwner, QVID inID, QVEnum inGridType)
{
    // Holding an item creates an entity, which may add records to the sets and move this one:
    // the entries are settled first, the holding is asked afterwards, and the record is looked
    // up again before its refresh.
    const bool inStore = QVFindComponent<QVPlayerEquipmentComponent>(ioOwner) == this;
    const QVInventoryComponent* inventory = QVFindComponent<QVInventoryComponent>(ioOwner);
    const bool hasHolding = QVFindComponent<QVItemHoldingComponent>(ioOwner) != nullptr;
    QVArray<HoldRequest> requests(1);
    if (inventory)
    {
        // Using one piece of a grid type puts the others away first.
        if (hasHolding)
        {
            // Togglable pieces are passed over, as several may be on at once. Without a holding
            // component nothing is put away, and earlier selections stay in use.
            for (QVEquipmentEntry& entry : mEntries)
            {
                const QVInventoryItem* item = FindItem(inventory, entry.mID);
                if (!entry.mData.mTogglable && item && item->mGridType == inGridType)
                    entry.mCurrentlyUsing = false;
            }
        }
        for (QVEquipmentEntry& entry : mEntries)
        {
            const QVInventoryItem* item = FindItem(inventory, entry.mID);
            if (entry.mID != inID || !item || item->mGridType != inGridType)
                continue;
            // A toggle changes only the use state and asks nothing of the holding component.
            if (entry.mData.mTogglable)
            {
                entry.mCurrentlyUsing = !entry.mCurrentlyUsing;
                continue;
            }
            // Set without regard to power; Recompute still leaves the piece out of the stats until
            // it is affordable.
            entry.mCurrentlyUsing = true;
            requests.Add(HoldRequest{item->mType, item->mID});
        }
    }
    // Without an item, the grid type's hand is emptied.
    if (!inID.IsValid())
        requests.Add(HoldRequest{QVEnum(), QVID::None()});
    // The holding component is looked up anew for each request, because the previous one may have
    // moved records. A grid type without a slot is skipped.
    for (const HoldRequest& request : requests)
    {
        QVItemHoldingComponent* holding = QVFindComponent<QVItemHoldingComponent>(ioOwner);
        if (holding && holding->HasSlot(inGridType))
            holding->SetHeldItem(ioOwner, request.mType, inGridType, request.mID);
    }
    // The membership was noted before the holding calls, since this record may have moved by now.
    // A record outside the set is not found by lookup and refreshes itself.
    QVPlayerEquipmentComponent* self = inStore ? QVFindComponent<QVPlayerEquipmentComponent>(ioOwner) : this;
    if (self)
        self->Refresh(ioOwner);
}

bool QVPlayerEquipmentComponent::IsEquipmentActive(QVID inID) const
{
    const QVEquipmentEntry* entry = FindEntry(inID);
    return entry && entry->mActive == 1;
}

bool QVPlayerEquipmentComponent::IsEquipmentTypeActive(const QVEntity& inOwner, QVEnum inItemType) const
{
    const QVInventoryComponent* inventory = QVFindComponent<QVInventoryComponent>(inOwner);
    return std::any_of(mEntries.begin(), mEntries.end(), [&](const QVEquipmentEntry& inEntry) {
        const QVInventoryItem* item = FindItem(inventory, inEntry.mID);
        return inEntry.mActive == 1 && item && item->mType == inItemType;
    });
}

// Power is not asked for, unlike in IsEquipmentTypeActive: a selected piece the budget cannot
// carry still counts as used.
bool QVPlayerEquipmentComponent::IsUsingEquipmentType(const QVEntity& inOwner, QVEnum inItemType) const
{
    const QVInventoryComponent* inventory = QVFindComponent<QVInventoryComponent>(inOwner);
    return std::any_of(mEntries.begin(), mEntries.end(), [&](const QVEquipmentEntry& inEntry) {
        const QVInventoryItem* item = FindItem(inventory, inEntry.mID);
        return inEntry.mCurrentlyUsing && item && item->mType == inItemType;
    });
}

QVID QVPlayerEquipmentComponent::GetUsedEquipmentID(const QVEntity& inOwner, QVEnum inGridType) const
{
    const QVInventoryComponent* inventory = QVFindComponent<QVInventoryComponent>(inOwner);
    QVID used = QVID::None();
    for (const QVEquipmentEntry& entry : mEntries)
    {
        const QVInventoryItem* item = FindItem(inventory, entry.mID);
        if (entry.mCurrentlyUsing && !entry.mData.mTogglable && item && item->mGridType == inGridType)
            used = entry.mID;
    }
    return used;
}

// The result points into the entry array, so it must not be kept across a Refresh or Decode, which
// add and remove entries.
const QVEquipmentEntry* QVPlayerEquipmentComponent::FindEntry(QVID inID) const
{
    for (const QVEquipmentEntry& entry : mEntries)
    {
        if (entry.mID == inID)
            return &entry;
    }
    return nullptr;
}

// With no entries nothing is written, and Decode then finds no list and keeps the entries it
// already has.
void QVPlayerEquipmentComponent::Encode(QVEntity&, QVTable& ioTable, const QVEncodeContext&) const
{
    if (mEntries.IsEmpty())
        return;
    const QVSmartReference<QVTable> stored = ioTable.SetTable("Equipment", QVSLTable::TakeFromPool());
    QVSLTable& list = *stored->AsSLTable();
    list.SetInt("Length", mEntries.GetCount());
    list.SetInt("Capacity", mEntries.GetCapacity());
    for (int32_t i = 0; i < mEntries.GetCount(); ++i)
    {
        const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        entry->SetID("ID", mEntries[i].mID);
        entry->SetBool("Active", mEntries[i].mActive == 1);
        entry->SetBool("CurrentlyUsing", mEntries[i].mCurrentlyUsing);
        // Entries sit under the numbers 0, 1 and so on, beside the two named keys, which is why
        // Decode subtracts those keys from the table's count.
        list.SetAtom(QVSLAtom::MakeNumber(i), QVSLAtom(entry.Get()));
    }
}

void QVPlayerEquipmentComponent::Decode(QVEntity& ioOwner, const QVTable& inTable)
{
    const QVSmartReference<QVTable> stored = inTable.GetTable("Equipment");
    const QVSLTable* list = stored ? stored->AsSLTable() : nullptr;
    if (list)
    {
        // The saved list is the truth: entries the initialisation made from the inventory are
        // replaced, not doubled.
        mEntries.Reset();
        // A length beyond the entries the table holds, or a room beyond any inventory, is not
        // trusted: both are bounded before anything is allocated.
        int32_t held = list->GetCount();
        held -= list->Find(QVSLAtom::MakeString("Length")) ? 1 : 0;
        held -= list->Find(QVSLAtom::MakeString("Capacity")) ? 1 : 0;
        // A table with both named keys and two entries holds 2, so a stored length of 1000 becomes
        // 2. Each key is subtracted only if present, so the upper bound does not fall below 0, as
        // the clamp requires.
        const int32_t length = std::clamp(list->GetInt("Length", 0), 0, std::min(held, QV_MAX_SAVED_ENTRIES));
        // Room is never less than the length or 1, and the length is already within the maximum,
        // so these bounds stay in order too.
        const int32_t capacity = std::clamp(list->GetInt("Capacity", length), std::max(length, 1), QV_MAX_SAVED_ENTRIES);
        mEntries.SetCapacity(capacity);
        for (int32_t i = 0; i < length; ++i)
        {
            QVEquipmentEntry& entry = mEntries.AddDefault();
            // The atom's table read reports "Not a table" for anything else; the entry keeps
            // its zero values.
            const QVSLTable* saved = list->GetAtom(QVSLAtom::MakeNumber(i)).GetTable();
            if (!saved)
                continue;
            entry.mID = saved->GetID("ID", QVID::None());
            entry.mActive = saved->GetBool("Active", false) ? 1 : 0;
            entry.mCurrentlyUsing = saved->GetBool("CurrentlyUsing", false);
        }
    }
    RefillData(ioOwner);
    // Called without Refresh, so loading raises no just-made flag and leaves entries without an
    // item in place until the next Refresh.
    Recompute();
}

// The pointer leads into the component record, which can move when records are added, so it should
// be fetched anew rather than stored.
QVPlayerStats* QVGetPlayerStats(const QVEntity& inEntity)
{
    QVPlayerEquipmentComponent* equipment = QVFindComponent<QVPlayerEquipmentComponent>(inEntity);
    return equipment ? &equipment->mStats : nullptr;
}
