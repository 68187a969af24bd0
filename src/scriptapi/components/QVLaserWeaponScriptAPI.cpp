#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/components/weapons/QVLaserWeaponComponent.h"
#include "entities/entity/QVEntity.h"
#include "scriptapi/components/QVComponentScriptHandles.h"

#include <luabind/luabind.hpp>

// The script class QVSystemGetLaserWeaponComponent, bound on laser weapon handles
// (QVComponentScriptHandles.h). Every method finds its record first; a method of a handle whose
// record is gone answers nil.

namespace
{
using LaserHandle = QVComponentHandle<QVLaserWeaponComponent>;

luabind::object IsFiring(const LaserHandle& inHandle, lua_State* inState)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVLaserWeaponComponent& ioRecord, QVEntity&) {
        return luabind::object(inState, ioRecord.IsFiring());
    });
}

luabind::object IsRecharging(const LaserHandle& inHandle, lua_State* inState)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVLaserWeaponComponent& ioRecord, QVEntity&) {
        return luabind::object(inState, ioRecord.IsRecharging());
    });
}

luabind::object GetRechargeFactor(const LaserHandle& inHandle, lua_State* inState)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVLaserWeaponComponent& ioRecord, QVEntity&) {
        return luabind::object(inState, ioRecord.GetRechargeFactor());
    });
}
} // namespace

luabind::scope QVBindLaserWeaponClass()
{
    return luabind::class_<LaserHandle>("QVSystemGetLaserWeaponComponent")
        .def("IsFiring", &IsFiring)
        .def("IsRecharging", &IsRecharging)
        .def("GetRechargeFactor", &GetRechargeFactor);
}
