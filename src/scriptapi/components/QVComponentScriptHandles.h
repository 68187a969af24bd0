#pragma once

// What the component script classes are bound on, and the one rule every method follows: the
// handle is resolved first, and a method of a handle whose record (or entity, or scene) is gone
// does nothing and answers nil. Binding files only: luabind's objects are part of the
// signatures.

#include "entities/components/QVComponentHandle.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/object.hpp>

// The stats of an equipment record, reached through the record's handle on every access.
struct QVPlayerStatsHandle
{
    QVComponentHandle<QVPlayerEquipmentComponent> mEquipment;

    QVPlayerStats* Resolve() const
    {
        QVPlayerEquipmentComponent* equipment = mEquipment.Resolve();
        return equipment ? &equipment->mStats : nullptr;
    }
};

// inCall(record, owner) when the handle's record and its owner are still there; nil otherwise.
template <typename T, typename Call>
luabind::object QVScriptOnRecord(lua_State* inState, const QVComponentHandle<T>& inHandle, Call&& inCall)
{
    T* record = inHandle.Resolve();
    QVEntity* owner = record ? inHandle.mpRegistry->FindEntity(inHandle.mEntityID) : nullptr;
    if (!record || !owner)
        return QVScriptNil(inState);
    return inCall(*record, *owner);
}
