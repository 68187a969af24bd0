#include "scriptapi/core/QVScriptAPIParts.h"
#include "scriptapi/values/QVSenseResultScript.h"

#include "entities/physics/sensors/QVSenseResult.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The script class QVSystemSenseResult: what a sensor object of an actor last sensed. Scripts
// hold their own copy, made when they asked.

namespace
{
QVContactPoint GetClosestPoint(const QVSenseResult& inResult)
{
    return inResult.GetClosestPoint();
}

// The script table of the sensed entity; nil when the identifier is invalid or it is gone.
luabind::object GetEntity(const QVSenseResult& inResult, lua_State* inState)
{
    return QVScriptInstanceOf(inState, inResult.GetEntity());
}
} // namespace

luabind::object QVScriptSenseResultOf(lua_State* inState, const QVSenseResult* inResult)
{
    if (!inResult)
        return QVScriptNil(inState);
    return luabind::object(inState, *inResult);
}

luabind::scope QVBindSenseResultClass()
{
    return luabind::class_<QVSenseResult>("QVSystemSenseResult")
        .def("GetClosestPoint", &GetClosestPoint)
        .def("GetEntity", &GetEntity);
}
