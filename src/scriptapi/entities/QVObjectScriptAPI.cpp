#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/QVObject.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVTransform.h"

#include <luabind/luabind.hpp>

// The script class QVObject: a node of the scene graph, reached through plain pointers that the
// engine keeps alive (the entities derive from it). Every member acts on the object's local
// transform or its subtree; transforms cross as copies.

namespace
{
void SetYawPitchRoll(QVObject& ioObject, float inYaw, float inPitch, float inRoll)
{
    ioObject.SetYawPitchRoll(QVVector(inYaw, inPitch, inRoll));
}

void SetYawPitchRollVector(QVObject& ioObject, const QVVector& inAngles)
{
    ioObject.SetYawPitchRoll(inAngles);
}

void SetTranslate(QVObject& ioObject, const QVVector& inTranslation)
{
    ioObject.SetTranslate(inTranslation.x, inTranslation.y, inTranslation.z);
}

QVVector GetTranslate(const QVObject& inObject)
{
    return QVVector(inObject.GetLocalTranslate());
}

QVTransform GetLocalTransform(const QVObject& inObject)
{
    return inObject.GetLocalTransform();
}

void SetGeometryScale(QVObject& ioObject, const QVVector& inScale)
{
    ioObject.SetGeometryScale(inScale.x, inScale.y, inScale.z);
}

void RemoveChildNamed(QVObject& ioObject, const QVEnum& inName)
{
    ioObject.RemoveChildNamed(inName);
}
} // namespace

luabind::scope QVBindObjectClass()
{
    using O = QVObject;
    return luabind::class_<O>("QVObject")
        .def("UpdateTransformsAndBounds", &O::UpdateTransformsAndBounds)
        .def("GetSubObject", &O::GetSubObject)
        .def("SetYawPitchRoll", &SetYawPitchRoll)
        .def("SetYawPitchRoll", &SetYawPitchRollVector)
        .def("PrependYawPitchRoll", &O::PrependYawPitchRoll)
        .def("SetTranslate", &SetTranslate)
        .def("SetRotateFromTransform", &O::SetRotateFromTransform)
        .def("GetTranslate", &GetTranslate)
        .def("SetLocalTransform", &O::SetLocalTransform)
        .def("GetLocalTransform", &GetLocalTransform)
        .def("SetGeometryScale", &SetGeometryScale)
        .def("RemoveChildNamed", &RemoveChildNamed);
}
