#include "scriptapi/QVScriptAPIParts.h"

#include "runtime/math/QVTransform.h"

#include <luabind/luabind.hpp>

// The script class QVTransform: the placements scripts receive from entities (GetTransformTo,
// GetSceneOrientation) and the operations of the transform that scripts call by name. Values
// are copied in and out; a script never holds the engine's own transform.

luabind::scope QVBindTransformClass()
{
    using T = QVTransform;
    return luabind::class_<T>("QVTransform")
        .def(luabind::constructor<>())
        .def("SetYawPitchRoll", static_cast<void (T::*)(float, float, float)>(&T::SetYawPitchRoll))
        .def("SetYawPitchRoll", static_cast<void (T::*)(const QVVector&)>(&T::SetYawPitchRoll))
        .def("GetYawPitchRoll", &T::GetYawPitchRoll)
        .def("PrependYawPitchRoll", &T::PrependYawPitchRoll)
        .def("GetRight", &T::GetRight)
        .def("GetForward", &T::GetForward)
        .def("GetUp", &T::GetUp)
        .def("Transform", &T::Transform)
        .def("TransformInverse", &T::TransformInverse)
        .def("TransformNormal", &T::TransformNormal)
        .def("TransformInverseNormal", &T::TransformInverseNormal)
        .def("Invert", &T::Invert)
        .def("GetTransformTo", &T::GetTransformTo)
        .def("Concat", &T::Concat);
}
