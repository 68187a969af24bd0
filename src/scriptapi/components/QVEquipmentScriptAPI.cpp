/*
 * Gives Lua scripts access to a player's equipment, energy pool and stat multipliers through
 * luabind. The equipment and energy functions hand a lambda to QVScriptOnRecord, which passes it
 * the live record and its owning entity; the lambda calls the component and wraps the result as a
 * Lua object. The stats accessors resolve their handle themselves, as they need no owner. Type and
 * grid names arrive as C strings and become QVEnum right before use. Nothing is cached between
 * calls, and the two bind functions only describe the classes: a caller registers the scopes they
 * return.
 */
#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/components/equipment/QVPlayerEnergy.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/components/inventory/QVInventoryComponent.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/components/QVComponentScriptHandles.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <vector>

// The script classes QVSystemPlayerEquipment, QVSystemPlayerEnergy and QVSystemPlayerStats,
// bound on handles (QVComponentScriptHandles.h). Every method finds its record first; a method
// of a handle whose record is gone does nothing and answers nil (also the ones that otherwise
// answer a boolean): scripts test the answer, never crash on it.

namespace
{
using EquipmentHandle = QVComponentHandle<QVPlayerEquipmentComponent>;
using EnergyHandle = QVComponentHandle<QVPlayerEnergy>;

// { "ID", "Active", "CurrentlyUsing", "Togglable" } of an entry.
luabind::object EntryTable(lua_State* inState, const QVEquipmentEntry& inEntry)
{
    // The table is a snapshot: a script that writes to it changes nothing in the entry, and later
    // changes of the entry do not show in it.
    luabind::object table = luabind::newtable(inState);
    table["ID"] = inEntry.mID;
    // Only the value 1 reads as active; any other value of mActive gives false.
    table["Active"] = inEntry.mActive == 1;
    table["CurrentlyUsing"] = inEntry.mCurrentlyUsing;
    table["Togglable"] = inEntry.mData.mTogglable;
    return table;
}

// --- QVSystemPlayerEquipment ---

luabind::object IsEquipmentActive(const EquipmentHandle& inHandle, lua_State* inState, QVID inID)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVPlayerEquipmentComponent& ioRecord, QVEntity&) {
        return luabind::object(inState, ioRecord.IsEquipmentActive(inID));
    });
}

luabind::object IsEquipmentTypeActive(const EquipmentHandle& inHandle, lua_State* inState, const char* inType)
{
    // A query by type passes the owning entity on to the component, while the query by identifier
    // above needs the record alone.
    return QVScriptOnRecord(inState, inHandle, [&](QVPlayerEquipmentComponent& ioRecord, QVEntity& ioOwner) {
        return luabind::object(inState, ioRecord.IsEquipmentTypeActive(ioOwner, QVEnum(inType)));
    });
}

luabind::object IsUsingEquipmentType(const EquipmentHandle& inHandle, lua_State* inState, const char* inType)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVPlayerEquipmentComponent& ioRecord, QVEntity& ioOwner) {
        return luabind::object(inState, ioRecord.IsUsingEquipmentType(ioOwner, QVEnum(inType)));
    });
}

luabind::object GetUsedEquipmentID(const EquipmentHandle& inHandle, lua_State* inState, const char* inGridType)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVPlayerEquipmentComponent& ioRecord, QVEntity& ioOwner) {
        return luabind::object(inState, ioRecord.GetUsedEquipmentID(ioOwner, QVEnum(inGridType)));
    });
}

void UseEquipment(const EquipmentHandle& inHandle, lua_State* inState, QVID inID, const char* inGridType)
{
    QVScriptOnRecord(inState, inHandle, [&](QVPlayerEquipmentComponent& ioRecord, QVEntity& ioOwner) {
        ioRecord.UseEquipment(ioOwner, inID, QVEnum(inGridType));
        // The empty object only gives the lambda a return value. UseEquipment itself is void, so
        // the script gets no result and cannot tell from the call whether the record was found.
        return luabind::object();
    });
}

// The entries whose item lies on the grid type, by the item's row, then column.
luabind::object GetEquipment(const EquipmentHandle& inHandle, lua_State* inState, const char* inGridType)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVPlayerEquipmentComponent& ioRecord, QVEntity& ioOwner) {
        // Grid type and coordinates belong to the inventory item, not to the equipment entry, so
        // the two are matched by the identifier they share.
        const QVInventoryComponent* inventory = QVFindComponent<QVInventoryComponent>(ioOwner);
        // Sort key plus a pointer into mEntries. The pointers stay good only while mEntries is
        // left unchanged, so the list must be built before anything adds or removes entries.
        struct Found
        {
            int32_t y, x;
            const QVEquipmentEntry* entry;
        };
        std::vector<Found> found;
        for (const QVEquipmentEntry& entry : ioRecord.mEntries)
        {
            const QVInventoryItem* item = QVPlayerEquipmentComponent::FindItem(inventory, entry.mID);
            // An entry without a matching item is left out, like one on another grid. When none
            // remains the script gets an empty table, not nil.
            if (item && item->mGridType == QVEnum(inGridType))
                found.push_back(Found{item->mCoordY, item->mCoordX, &entry});
        }
        // Items at (x 2, y 0), (x 0, y 1) and (x 1, y 0) come out as (1, 0), (2, 0), (0, 1). The
        // sort is stable, so entries with equal coordinates keep their order from mEntries.
        std::stable_sort(found.begin(), found.end(), [](const Found& inA, const Found& inB) {
            return inA.y != inB.y ? inA.y < inB.y : inA.x < inB.x;
        });
        luabind::object list = luabind::newtable(inState);
        // Lua sequences start at 1, so found[0] goes to list[1]; starting at 0 would make ipairs
        // skip the first entry.
        for (size_t i = 0; i < found.size(); ++i)
            list[i + 1] = EntryTable(inState, *found[i].entry);
        return list;
    });
}

luabind::object GetEquipmentForID(const EquipmentHandle& inHandle, lua_State* inState, QVID inID)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVPlayerEquipmentComponent& ioRecord, QVEntity&) {
        const QVEquipmentEntry* entry = ioRecord.FindEntry(inID);
        // An identifier without an entry answers nil, the same as a handle whose record is gone; a
        // script cannot tell the two apart here.
        return entry ? EntryTable(inState, *entry) : QVScriptNil(inState);
    });
}

luabind::object GetDidJustMakeActive(const EquipmentHandle& inHandle, lua_State* inState)
{
    // Reading the flag does not clear it, so several scripts can ask and get the same answer until
    // the component changes it.
    return QVScriptOnRecord(inState, inHandle, [&](QVPlayerEquipmentComponent& ioRecord, QVEntity&) {
        return luabind::object(inState, ioRecord.mDidJustMakeActive);
    });
}

luabind::object GetDidJustMakeInactive(const EquipmentHandle& inHandle, lua_State* inState)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVPlayerEquipmentComponent& ioRecord, QVEntity&) {
        return luabind::object(inState, ioRecord.mDidJustMakeInactive);
    });
}

// --- QVSystemPlayerEnergy ---

// The identifier names the payer; the pool does not use it.
luabind::object AttemptUse(const EnergyHandle& inHandle, lua_State* inState, QVID, float inAmount, float inFactor)
{
    // The unnamed QVID still counts when luabind matches arguments: a script passes identifier,
    // amount and factor, in that order. Amount and factor reach Pay unchanged.
    return QVScriptOnRecord(inState, inHandle, [&](QVPlayerEnergy& ioRecord, QVEntity&) {
        return luabind::object(inState, ioRecord.Pay(inAmount, inFactor));
    });
}

// The member pointer is a template argument, so each field gets a plain function of its own whose
// address can go to def. With auto the field may have any type that luabind can convert.
template <auto Field>
luabind::object GetEnergyField(const EnergyHandle& inHandle, lua_State* inState)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVPlayerEnergy& ioRecord, QVEntity&) {
        return luabind::object(inState, ioRecord.*Field);
    });
}

// Kept for scripts that ask it: the pool has no deficit of its own.
luabind::object GetRechargeDeficit(const EnergyHandle& inHandle, lua_State* inState)
{
    // The constant still goes through QVScriptOnRecord so that a handle whose record is gone
    // answers nil instead of 0.
    return QVScriptOnRecord(inState, inHandle, [&](QVPlayerEnergy&, QVEntity&) {
        return luabind::object(inState, 0.0f);
    });
}

// --- QVSystemPlayerStats ---

template <float QVPlayerStats::*Field>
luabind::object GetStat(const QVPlayerStatsHandle& inHandle, lua_State* inState)
{
    const QVPlayerStats* stats = inHandle.Resolve();
    return stats ? luabind::object(inState, stats->*Field) : QVScriptNil(inState);
}

// A written value lasts until the equipment next sums its stats.
template <float QVPlayerStats::*Field>
void SetStat(const QVPlayerStatsHandle& inHandle, float inValue)
{
    // A write through a handle whose stats are gone is dropped silently; a script notices only by
    // reading the property, which then gives nil.
    if (QVPlayerStats* stats = inHandle.Resolve())
        stats->*Field = inValue;
}
} // namespace

luabind::scope QVBindEquipmentClasses()
{
    // luabind overloads the comma, so the one returned scope holds both classes. No constructor is
    // bound: scripts cannot make a handle and must be given one. The quoted names are what scripts
    // call, so changing one breaks them while the C++ still compiles.
    return (luabind::class_<EquipmentHandle>("QVSystemPlayerEquipment")
                .def("IsEquipmentActive", &IsEquipmentActive)
                .def("IsEquipmentTypeActive", &IsEquipmentTypeActive)
                .def("IsUsingEquipmentType", &IsUsingEquipmentType)
                .def("GetUsedEquipmentID", &GetUsedEquipmentID)
                .def("UseEquipment", &UseEquipment)
                .def("GetEquipment", &GetEquipment)
                .def("GetEquipmentForID", &GetEquipmentForID)
                .def("GetDidJustMakeActive", &GetDidJustMakeActive)
                .def("GetDidJustMakeInactive", &GetDidJustMakeInactive),
            luabind::class_<EnergyHandle>("QVSystemPlayerEnergy")
                .def("AttemptUse", &AttemptUse)
                .def("GetPowerCapacity", &GetEnergyField<&QVPlayerEnergy::mPowerCapacity>)
                .def("GetPowerCurrent", &GetEnergyField<&QVPlayerEnergy::mPowerCurrent>)
                .def("GetRechargeDeficit", &GetRechargeDeficit)
                .def("GetRecentEnergyFailure", &GetEnergyField<&QVPlayerEnergy::mRecentEnergyFailure>));
}

luabind::scope QVBindPlayerStatsClass()
{
    // These are properties, not methods: a script writing stats.DamageMult = 2 runs SetStat with
    // mDamageMult. The getter and setter of a property must name the same member.
    return luabind::class_<QVPlayerStatsHandle>("QVSystemPlayerStats")
        .property("HealthRegenMult", &GetStat<&QVPlayerStats::mHealthRegenMult>,
                  &SetStat<&QVPlayerStats::mHealthRegenMult>)
        .property("DamageMult", &GetStat<&QVPlayerStats::mDamageMult>, &SetStat<&QVPlayerStats::mDamageMult>);
}
