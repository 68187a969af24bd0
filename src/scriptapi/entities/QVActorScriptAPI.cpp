#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/QVContactPoint.h"
#include "entities/entity/actors/QVActor.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "scriptapi/values/QVSenseResultScript.h"

#include <luabind/luabind.hpp>

// The script class QVSystemActor: the "Engine" of every actor's instance (plain actors,
// characters and vehicles), registered after QVEntity, its script base. Scripts set and read the
// actor's velocities, its sensor objects, player control and look-at state. Sensor names come
// as a bound QVEnum or as a string; entities handed back are their script tables (nil for none)
// and contacts and sensor results are the script's own copies.

namespace
{
void AddSensor(QVActor& ioActor, const QVEnum& inName, const QVVector& inOffset, float inRange)
{
    ioActor.AddSensor(inName, inOffset, inRange);
}

void AddSensorNamed(QVActor& ioActor, const QVString& inName, const QVVector& inOffset, float inRange)
{
    ioActor.AddSensor(QVEnum(inName), inOffset, inRange);
}

luabind::object GetSensorResult(const QVActor& inActor, const QVEnum& inName, lua_State* inState)
{
    return QVScriptSenseResultOf(inState, inActor.GetSensorResult(inName));
}

luabind::object GetSensorResultNamed(const QVActor& inActor, const QVString& inName, lua_State* inState)
{
    return QVScriptSenseResultOf(inState, inActor.GetSensorResult(QVEnum(inName)));
}

luabind::object GetLookAtEntity(const QVActor& inActor, lua_State* inState)
{
    return QVScriptInstanceOf(inState, inActor.GetLookAtEntity());
}

luabind::object GetLookAtEntityContact(const QVActor& inActor, lua_State* inState)
{
    QVContactPoint contact;
    if (!inActor.GetLookAtEntityContact(contact))
        return QVScriptNil(inState);
    return luabind::object(inState, contact);
}
} // namespace

luabind::scope QVBindActorClass()
{
    using A = QVActor;
    // ToWatch and GetCurrentPlanet come from QVEntity: its ToWatch fills the table through the
    // actor's own (virtual) ToScript.
    return luabind::class_<A, QVEntity>("QVSystemActor")
        .def("SetMovementVelocity", &A::SetMovementVelocity)
        .def("ForceLocalVelocity", &A::ForceLocalVelocity)
        .def("SetRotationVelocity", &A::SetRotationVelocity)
        .def("AddMovementVelocity", &A::AddMovementVelocity)
        .def("AddRotationVelocity", &A::AddRotationVelocity)
        .def("GetLocalVelocity", &A::GetLocalVelocity)
        .def("GetLocalAngularVelocity", &A::GetLocalAngularVelocity)
        .def("AddLocalAcceleration", &A::AddLocalAcceleration)
        .def("ApplyImpulse", &A::ApplyImpulse)
        .def("SetDead", &A::SetDead)
        .def("AddCameraDelta", &A::AddCameraDelta)
        .def("SetVibration", &A::SetVibration)
        .def("SetPlayerControlled", &A::SetPlayerControlled)
        .def("IsPlayerControlled", &A::IsPlayerControlled)
        .def("IsPlayerCamera", &A::IsPlayerCamera)
        .def("AddSensor", &AddSensor)
        .def("AddSensor", &AddSensorNamed)
        .def("GetSensorResult", &GetSensorResult)
        .def("GetSensorResult", &GetSensorResultNamed)
        .def("SetVelocityControl", &A::SetVelocityControl)
        .def("GetLocalToPlanetVector", &A::GetLocalToPlanetVector)
        .def("OnCollision", &A::OnCollision)
        .def("IsOverTerrain", &A::IsOverTerrain)
        .def("GetLookAtEntity", &GetLookAtEntity)
        .def("GetLookAtEntityContact", &GetLookAtEntityContact)
        .def("CheckAdditionalLookAt", &A::CheckAdditionalLookAt)
        .def("IsValidWeaponPos", &A::IsValidWeaponPos);
}
