#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/entity/QVCameraEntity.h"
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
} // namespace

luabind::scope QVBindCameraClass()
{
    using C = QVCameraEntity;
    return luabind::class_<C, QVEntity>("QVSystemCamera")
        .def("SetFOV", &C::SetFOV)
        .def("GetLocalDirForScreenPos", &C::GetLocalDirForScreenPos)
        .def("GetScreenPosForLocalDir", &C::GetScreenPosForLocalDir)
        .def("GetScreenBox", &C::GetScreenBox)
        .def("GetOrientation", &GetOrientation);
}
