#include "scriptapi/core/QVScriptAPIParts.h"

#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVTransform.h"

#include <luabind/luabind.hpp>

// The script class QVTransform: a placement that scripts construct, copy and combine. Values
// are copied in and out; a transform the engine hands out by reference arrives as a pointer to
// a constant transform, on which only the members that leave it unchanged match.

namespace
{
// The debugger's watch table, new in the calling state (the argument is not used): "Type",
// "Translate", "YawPitchRoll" (pitch, yaw, 0 of the forward axis) and "Scale".
luabind::object TransformToWatch(const QVTransform& inTransform, const luabind::object& /*inUnused*/, lua_State* inState)
{
    luabind::object table = luabind::newtable(inState);
    const QVVector angles = QVDirectionToAngles(inTransform.GetForward());
    table["Type"] = "Transform";
    table["Translate"] = QVVector(inTransform.GetTranslate());
    table["YawPitchRoll"] = QVVector(angles.y, angles.x, 0.0f);
    table["Scale"] = inTransform.GetScale();
    return table;
}

QVVector GetTranslateTransform(const QVTransform& inTransform)
{
    return QVVector(inTransform.GetTranslate());
}

void SetTranslateTransform(QVTransform& ioTransform, const QVVector& inTranslation)
{
    ioTransform.SetTranslate(inTranslation);
}
} // namespace

luabind::scope QVBindTransformClass()
{
    using T = QVTransform;
    return luabind::class_<T>("QVTransform")
        .def(luabind::constructor<>())
        .def(luabind::constructor<const T&>())
        .def("ToWatch", &TransformToWatch)
        .def("Invert", &T::Invert)
        .def("Concat", &T::Concat)
        .def("GetTransformTo", &T::GetTransformTo)
        .def("GetTranslate", &GetTranslateTransform)
        .def("SetTranslate", &SetTranslateTransform)
        .def("SetYawPitchRoll", static_cast<void (T::*)(float, float, float)>(&T::SetYawPitchRoll))
        .def("GetYawPitchRoll", &T::GetYawPitchRoll)
        .def("GetForward", &T::GetForward)
        .def("GetUp", &T::GetUp)
        .def("GetRight", &T::GetRight)
        .def("PrependYawPitchRoll", &T::PrependYawPitchRoll)
        .def("Transform", &T::Transform)
        .def("TransformInverse", &T::TransformInverse)
        .def("TransformNormal", &T::TransformNormal)
        .def("TransformInverseNormal", &T::TransformInverseNormal);
}
