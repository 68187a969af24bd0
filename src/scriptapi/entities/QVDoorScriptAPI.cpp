#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/entity/QVDoorEntity.h"

#include <luabind/luabind.hpp>

// The script class QVSystemDoor: the "Engine" of a door's instance. Registered as a subclass of
// QVEntity, so a door handed to scripts as an entity arrives as a door. OpenDoor takes the actor
// that opens it, or nil.

luabind::scope QVBindDoorClass()
{
    using D = QVDoorEntity;
    return luabind::class_<D, QVEntity>("QVSystemDoor")
        .def("OpenDoor", &D::OpenDoor)
        .def("CloseDoor", &D::CloseDoor)
        .def("GetOpening", &D::GetOpening)
        .def("GetOpenFactor", &D::GetOpenFactor);
}
