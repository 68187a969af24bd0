#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptConverters.h"

#include <luabind/luabind.hpp>

// The script class QVSystemCamera: the "Engine" of a camera entity's instance. Registered as a
// subclass of QVEntity, so a camera handed to scripts as an entity arrives as a camera.

namespace
{
// The camera's world transform. Scripts get a copy: it does not follow the camera afterwards.
QVTransform GetOrientation(const QVCameraEntity& inCamera)
{
    return inCamera.GetOrientation();
}

// The screen position (-0.5 .. 0.5 on both axes, y up) of a point of a worldspace's frame (a
// planet's, say: its own centre is its origin). Nil, without a report, when the entity handed in
// is no worldspace: markers of scripts ask for entities that may be gone or not placed yet.
luabind::object GetScreenPosForPoint(const QVCameraEntity& inCamera, QVEntity* inWorldspace,
                                     const QVPreciseVector& inPoint, lua_State* inState)
{
    QVWorldspaceEntity* worldspace = inWorldspace ? inWorldspace->AsWorldspaceEntity() : nullptr;
    if (!worldspace)
        return QVScriptNil(inState);
    return luabind::object(inState, inCamera.GetScreenPosForPoint(worldspace, inPoint));
}
} // namespace

luabind::scope QVBindCameraClass()
{
    using C = QVCameraEntity;
    return luabind::class_<C, QVEntity>("QVSystemCamera")
        .def("SetFOV", &C::SetFOV)
        .def("GetLocalDirForScreenPos", &C::GetLocalDirForScreenPos)
        .def("GetScreenPosForLocalDir", &C::GetScreenPosForLocalDir)
        .def("GetScreenBox", &C::GetScreenBox)
        .def("GetScreenPosForPoint", &GetScreenPosForPoint)
        .def("GetOrientation", &GetOrientation);
}
