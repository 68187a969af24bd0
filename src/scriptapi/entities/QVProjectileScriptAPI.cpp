#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/entity/QVProjectile.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "scriptapi/entities/QVEntityScriptCalls.h"

#include <luabind/luabind.hpp>

// The script class QVSystemProjectile: the "Engine" of a projectile's instance. Registered as a
// subclass of QVEntity, so a projectile handed to scripts as an entity arrives as a projectile.

namespace
{
// The entity's watch fields, then "Type" = "Projectile".
QVScriptVar ToWatch(QVProjectile& ioProjectile, const QVScriptVar& inTable)
{
    QVScriptVar table = QVEntityScript::ToWatch(ioProjectile, inTable);
    table.SetTableValue("Type", "Projectile");
    return table;
}

QVVector GetLocalVelocity(const QVProjectile& inProjectile)
{
    return inProjectile.GetLocalVelocity();
}

// The script table of the interior that encloses the projectile, or nil.
luabind::object GetCurrentInterior(QVProjectile& ioProjectile, lua_State* inState)
{
    return QVScriptInstanceOf(inState, ioProjectile.GetCurrentInterior());
}
} // namespace

luabind::scope QVBindProjectileClass()
{
    using P = QVProjectile;
    return luabind::class_<P, QVEntity>("QVSystemProjectile")
        .def("ToWatch", &ToWatch)
        .def("GetLocalVelocity", &GetLocalVelocity)
        .def("SetMovementVelocity", &P::SetMovementVelocity)
        .def("SetRotationVelocity", &P::SetRotationVelocity)
        .def("GetCurrentInterior", &GetCurrentInterior);
}
