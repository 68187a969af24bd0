#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/entity/QVRoomEntity.h"

#include <luabind/luabind.hpp>

// The script class QVSystemRoom: the "Engine" of a room's instance. Registered as a subclass of
// QVEntity, so a room handed to scripts as an entity arrives as a room.

luabind::scope QVBindRoomClass()
{
    using R = QVRoomEntity;
    return luabind::class_<R, QVEntity>("QVSystemRoom").def("GetGridArea", &R::GetGridArea);
}
