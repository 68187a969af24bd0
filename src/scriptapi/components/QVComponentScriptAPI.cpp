#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/components/QVComponentHandle.h"
#include "entities/components/equipment/QVPlayerEnergy.h"
#include "entities/components/holding/QVItemHoldingComponent.h"
#include "entities/components/inventory/QVInventoryComponent.h"
#include "entities/components/weapons/QVLaserWeaponComponent.h"
#include "entities/entity/QVEntityHost.h"
#include "scriptapi/components/QVComponentScriptHandles.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The component getters: (entity) -> a handle to the entity's record of that kind in its
// scene's store, or nil. The entity may be given as its engine object or its script table.
// Scripts hold the handle, never the record: each call through it finds the record again and
// answers nil once the record, its entity or its scene is gone.

namespace
{
template <typename T>
luabind::object GetComponent(lua_State* inState, const luabind::object& inEntity)
{
    const QVEntity* entity = QVEntityOfScript(inEntity);
    if (!entity || !QVFindComponent<T>(*entity))
        return QVScriptNil(inState);
    return luabind::object(inState, QVComponentHandle<T>{entity->GetID(), &entity->GetHost()});
}

luabind::object GetPlayerStats(lua_State* inState, const luabind::object& inEntity)
{
    const QVEntity* entity = QVEntityOfScript(inEntity);
    if (!entity || !QVGetPlayerStats(*entity))
        return QVScriptNil(inState);
    const QVComponentHandle<QVPlayerEquipmentComponent> equipment{entity->GetID(), &entity->GetHost()};
    return luabind::object(inState, QVPlayerStatsHandle{equipment});
}
} // namespace

luabind::scope QVBindComponentGlobals()
{
    return (luabind::def("QVGetInventory", &GetComponent<QVInventoryComponent>),
            luabind::def("QVGetPlayerEquipment", &GetComponent<QVPlayerEquipmentComponent>),
            luabind::def("QVGetPlayerStats", &GetPlayerStats),
            luabind::def("QVGetPlayerEnergy", &GetComponent<QVPlayerEnergy>),
            luabind::def("QVGetItemHoldingComponent", &GetComponent<QVItemHoldingComponent>),
            luabind::def("QVGetLaserWeaponComponent", &GetComponent<QVLaserWeaponComponent>));
}
